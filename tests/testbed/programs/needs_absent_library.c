/* A program Wine's loader refuses before it runs: it imports a library
   that no folder holds (its import library is made from
   absent_library.def), so it ends with the loader's status and leaves no
   start mark. */
void brenvox_absent_entry(void);

int main(void) {
    brenvox_absent_entry();
    return 0;
}
