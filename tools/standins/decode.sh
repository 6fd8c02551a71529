#!/bin/sh
# A simple stand-in for the OCR post-correction decoder "decode.sh", so that
# the OCR driver runs end to end in tests and in the demo. In real use the
# directory named by the setting spelling_correction.program_directory holds a
# trained decoder script of this name in its place; this one knows only a list
# of letter confusions.
#
# Usage: decode.sh WORDS ALIGNMENT_MODEL SEGMENTATION_MODEL N1 N2 WORK_PATH
#   WORDS               one word form per line
#   ALIGNMENT_MODEL     lines "MISREAD CORRECT", for example "rn m"; "#" begins a comment line
#   SEGMENTATION_MODEL, N1, N2, WORK_PATH   accepted and not used
#
# Output, one line per word form: the word form, then the word form itself as
# a candidate, and, when a confusion of the model occurs in it, one edit: the
# first such confusion (in file order) corrected at its first occurrence:
#   "WORD WORD||0.600000 EDITED||0.400000", or "WORD WORD||1.000000".
# Exit status 2 for a wrong number of arguments, 1 for an unreadable file.

if [ "$#" -ne 6 ]; then
    echo "usage: decode.sh WORDS ALIGNMENT_MODEL SEGMENTATION_MODEL N1 N2 WORK_PATH" >&2
    exit 2
fi
for file in "$1" "$2"; do
    if [ ! -r "$file" ] || [ -d "$file" ]; then
        echo "decode.sh: cannot read $file" >&2
        exit 1
    fi
done

STANDIN_MODEL=$2 exec awk '
BEGIN {
    rules = 0
    while ((getline line < ENVIRON["STANDIN_MODEL"]) > 0) {
        if (split(line, field) >= 2 && substr(field[1], 1, 1) != "#") {
            rules++
            misread[rules] = field[1]
            correct[rules] = field[2]
        }
    }
}
{
    word = $0
    sub(/\r$/, "", word)
    if (word == "")
        next
    edited = ""
    for (i = 1; i <= rules; i++) {
        at = index(word, misread[i])
        if (at > 0) {
            edited = substr(word, 1, at - 1) correct[i] substr(word, at + length(misread[i]))
            break
        }
    }
    if (edited == "" || edited == word)
        print word " " word "||1.000000"
    else
        print word " " word "||0.600000 " edited "||0.400000"
}
' < "$1"
