#!/bin/bash
# Prints the architecture the tests are built for: i686 where this machine
# can run 32-bit x86 code (so 32-bit Wine works), x86_64 elsewhere (some
# virtual machines refuse 32-bit code segments; the same code then runs as a
# 64-bit build on Wine's 64-bit loader).
if [ -n "${BRENVOX_TEST_ARCH:-}" ]; then echo "$BRENVOX_TEST_ARCH"; exit 0; fi
if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo i686; else echo x86_64; fi
