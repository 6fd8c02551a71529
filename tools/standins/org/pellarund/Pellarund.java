// A stand-in for the outside TEI evaluation program that Brisolde runs when it
// is given a Java class path, so that those runs work end to end in tests. In
// real use the evaluation program of the user's choice stands on the class path
// in its place; Brisolde fills its own report without it.
//
// Build:  javac -d CLASSES tools/standins/org/pellarund/Pellarund.java
// Usage:  java -classpath CLASSES org.pellarund.Pellarund -a ALIGNMENTS -g GOLD -t TAGGED
//         java -classpath CLASSES org.pellarund.Pellarund -e -a ALIGNMENTS
//
// The first form pairs every file X.<suffix> of the folder GOLD with
// TAGGED/X_eval.tei and writes one line per gold file to
// ALIGNMENTS/pairs.txt: its name, the number of "<w" elements in it and in its
// tagged file ("-" when there is none). The second form prints one line: the
// number of gold files, of those with a tagged file, and the "<w" elements of
// both sides. Exit status 2 for wrong arguments, 1 for a folder or file that
// cannot be read or written.
package org.pellarund;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

public final class Pellarund {
    private Pellarund() {}

    static int words(Path file) throws IOException {
        String text = Files.readString(file, StandardCharsets.UTF_8);
        int count = 0;
        for (int at = text.indexOf("<w"); at >= 0; at = text.indexOf("<w", at + 2)) {
            char next = at + 2 < text.length() ? text.charAt(at + 2) : '>';
            if (next == '>' || next == ' ' || next == '/' || next == '\t' || next == '\n')
                ++count;
        }
        return count;
    }

    public static void main(String[] args) {
        String alignments = null, gold = null, tagged = null;
        boolean evaluate = false;
        for (int i = 0; i < args.length; ++i) {
            switch (args[i]) {
                case "-e": evaluate = true; break;
                case "-a": alignments = ++i < args.length ? args[i] : null; break;
                case "-g": gold = ++i < args.length ? args[i] : null; break;
                case "-t": tagged = ++i < args.length ? args[i] : null; break;
                default: System.err.println("Pellarund: unknown argument " + args[i]); System.exit(2);
            }
        }
        if (alignments == null || (!evaluate && (gold == null || tagged == null))) {
            System.err.println("usage: Pellarund -a ALIGNMENTS -g GOLD -t TAGGED | -e -a ALIGNMENTS");
            System.exit(2);
        }
        try {
            Path pairs = Path.of(alignments, "pairs.txt");
            if (evaluate) {
                int files = 0, paired = 0, goldWords = 0, taggedWords = 0;
                for (String line : Files.readAllLines(pairs, StandardCharsets.UTF_8)) {
                    String[] f = line.split("\t");
                    if (f.length != 3) continue;
                    ++files;
                    goldWords += Integer.parseInt(f[1]);
                    if (!f[2].equals("-")) {
                        ++paired;
                        taggedWords += Integer.parseInt(f[2]);
                    }
                }
                System.out.println("gold files: " + files + ", tagged: " + paired + ", gold words: " + goldWords
                                   + ", tagged words: " + taggedWords);
                return;
            }
            List<String> lines = new ArrayList<>();
            try (Stream<Path> entries = Files.list(Path.of(gold))) {
                for (Path file : (Iterable<Path>) entries.sorted()::iterator) {
                    if (!Files.isRegularFile(file)) continue;
                    String name = file.getFileName().toString();
                    int dot = name.lastIndexOf('.');
                    Path taggedFile = Path.of(tagged, (dot < 0 ? name : name.substring(0, dot)) + "_eval.tei");
                    lines.add(name + "\t" + words(file) + "\t"
                              + (Files.isRegularFile(taggedFile) ? Integer.toString(words(taggedFile)) : "-"));
                }
            }
            Files.createDirectories(Path.of(alignments));
            Files.write(pairs, lines, StandardCharsets.UTF_8);
        } catch (IOException | RuntimeException e) {
            System.err.println("Pellarund: " + e.getMessage());
            System.exit(1);
        }
    }
}
