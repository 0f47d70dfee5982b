#!/bin/bash
# Prints the architecture the tests are built for. The shipped program is
# i686; the test tree is x86_64 on Wine's 64-bit loader, which every machine
# of the project runs (many cannot run 32-bit code at all, and 32-bit Wine
# now and then crashes in its own thread start-up when a process ends under
# load). What differs on i686 is proven when the i686 tree is compiled
# (record layouts, calling conventions). BRENVOX_TEST_ARCH=i686 runs the
# tests as 32-bit programs where this machine can (prefixes p64 and p32).
if [ -n "${BRENVOX_TEST_ARCH:-}" ]; then echo "$BRENVOX_TEST_ARCH"; exit 0; fi
echo x86_64
