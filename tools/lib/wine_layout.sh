# Wine's processes in the project's prefixes start without address
# randomization. The kernel here places a process's heap anywhere in a wide
# range above the Wine loader (which lies at 0x7d000000), now and then over
# the page where Wine maps the shared user data (0x7ffe0000); Debian's Wine
# has no preloader to keep that page free, and such a start ends before the
# program runs ("failed to map the shared user data: c0000018"), also for a
# child process the program starts. Without randomization the heap lies just
# above the loader, far below that page. The setting goes down to every
# process Wine starts from the one started here.
#   "${WINE_FIXED_LAYOUT[@]}" <command...>   (also behind env VAR=...)
WINE_FIXED_LAYOUT=(setarch "$(uname -m)" -R)
