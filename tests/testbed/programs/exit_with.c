/* A program that ends at once: it adds a line to the file named first (so
   a test can count its starts) and ends with the status named second. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    FILE* starts = fopen(argv[1], "a");
    if (starts) {
        fputs("started\n", starts);
        fclose(starts);
    }
    return atoi(argv[2]);
}
