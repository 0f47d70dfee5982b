// Where rich text cuts a line: the longest start of a text that fits, found
// with a number of measurements that grows like the log of the line instead
// of one measurement (of the whole rest) per character dropped.
#pragma once

// fits(n) measures the first n characters (1 <= n <= length) and answers
// whether they fit. Text only grows as characters are added, so every start
// shorter than one that fits fits too; the answer is then the same as that
// of dropping one character at a time from the whole text. The search begins
// at guess (the whole text for a first line, the count of the line before
// for the next ones, which is where a line of like characters ends).
// Answers 0 when not even one character fits.
//
// The lengths fits accepts come in increasing order, so the last one it
// accepted is the answer: a caller keeps its measurement from there.
template <class Fits>
int LongestFittingStart(int length, int guess, Fits fits) {
    if (length <= 0) return 0;
    if (guess < 1) guess = 1;
    if (guess > length) guess = length;
    int fitting = 0;     // known to fit (0: nothing yet)
    int overflowing = 0;  // known not to fit (0: nothing yet)
    if (fits(guess)) {
        fitting = guess;
        // Outward in growing steps until a length does not fit.
        for (int step = 1; fitting < length; step *= 2) {
            const int probe = length - fitting > step ? fitting + step : length;
            if (!fits(probe)) {
                overflowing = probe;
                break;
            }
            fitting = probe;
        }
        if (!overflowing) return fitting;
    } else {
        overflowing = guess;
        // Inward by halves until a length fits.
        while (!fitting) {
            if (overflowing == 1) return 0;
            const int probe = overflowing / 2;
            if (fits(probe)) {
                fitting = probe;
            } else {
                overflowing = probe;
            }
        }
    }
    while (overflowing - fitting > 1) {
        const int middle = fitting + (overflowing - fitting) / 2;
        if (fits(middle)) {
            fitting = middle;
        } else {
            overflowing = middle;
        }
    }
    return fitting;
}
