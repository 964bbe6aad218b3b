package vestra.fds;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CoderResult;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;

/**
 * Reads FDS input files into an {@link FdsModel}. A record starts with '&' as
 * the first non-blank character of a line and ends at the first '/' outside
 * quotes; all other text is ignored, as FDS ignores it. Faulty content never
 * makes reading fail: what cannot be read is left out and reported in
 * {@link FdsModel#warnings()}, and the rest of the model loads. Unknown
 * records and parameters are ignored without a word, as they are normal.
 */
public final class FdsReader {
    private FdsReader() {
    }

    /**
     * Reads a file, which must be UTF-8 (or ASCII) text; a byte-order mark is
     * skipped. Warnings name the file by its last path element.
     *
     * @throws NoSuchFileException if there is no such file
     * @throws IOException if it cannot be read or is not text (NUL bytes, not UTF-8)
     */
    public static FdsModel read(Path file) throws IOException {
        if (Files.isDirectory(file)) {
            throw new IOException(file + ": is a directory, not an FDS input file");
        }
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file);
        } catch (NoSuchFileException e) {
            throw new NoSuchFileException(file.toString(), null, "no such file");
        } catch (AccessDeniedException e) {
            throw new AccessDeniedException(file.toString(), null, "permission denied");
        }
        Path name = file.getFileName();
        return parse(decode(bytes, file.toString()), name == null ? file.toString() : name.toString());
    }

    /** Reads FDS input text; {@code fileName} names it in the warnings. */
    public static FdsModel parse(String text, String fileName) {
        ModelBuilder builder = new ModelBuilder(fileName);
        new NamelistParser(text, ModelBuilder.RECORDS, builder).run();
        return builder.build();
    }

    private static String decode(byte[] bytes, String file) throws IOException {
        for (int i = 0; i < bytes.length; i++) {
            if (bytes[i] == 0) {
                throw new IOException(file + ": not a text file (NUL byte at offset " + i + ")");
            }
        }
        CharsetDecoder decoder = StandardCharsets.UTF_8.newDecoder()
                .onMalformedInput(CodingErrorAction.REPORT)
                .onUnmappableCharacter(CodingErrorAction.REPORT);
        ByteBuffer in = ByteBuffer.wrap(bytes);
        CharBuffer out = CharBuffer.allocate(bytes.length);
        CoderResult r = decoder.decode(in, out, true);
        if (r.isError()) {
            throw new IOException(String.format("%s: not UTF-8 text (byte 0x%02X at offset %d)", file,
                    bytes[in.position()] & 0xFF, in.position()));
        }
        decoder.flush(out);
        out.flip();
        int start = out.length() > 0 && out.charAt(0) == '\uFEFF' ? 1 : 0;
        return out.subSequence(start, out.length()).toString();
    }
}
