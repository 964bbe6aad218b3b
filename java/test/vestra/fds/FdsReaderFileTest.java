package vestra.fds;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.List;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

/** Reading from files: what is not text fails as a whole; the rest loads. And it is fast. */
public class FdsReaderFileTest {
    @Rule
    public TemporaryFolder dir = new TemporaryFolder();

    private Path write(String name, byte[]... parts) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (byte[] p : parts) {
            out.write(p);
        }
        Path f = dir.getRoot().toPath().resolve(name);
        Files.write(f, out.toByteArray());
        return f;
    }

    private static byte[] utf8(String s) {
        return s.getBytes(StandardCharsets.UTF_8);
    }

    @Test
    public void missingFileFailsNamingIt() {
        Path f = dir.getRoot().toPath().resolve("nowhere.fds");
        NoSuchFileException e = assertThrows(NoSuchFileException.class, () -> FdsReader.read(f));
        assertEquals(f + ": no such file", e.getMessage());
    }

    @Test
    public void directoryFails() {
        IOException e = assertThrows(IOException.class, () -> FdsReader.read(dir.getRoot().toPath()));
        assertEquals(dir.getRoot() + ": is a directory, not an FDS input file", e.getMessage());
    }

    @Test
    public void fileWithNulBytesIsNotText() throws IOException {
        Path f = write("bin.fds", utf8("&OBST XB=0,1,0,1,0,1 /\n"), new byte[] {0, 1, 2});
        IOException e = assertThrows(IOException.class, () -> FdsReader.read(f));
        assertEquals(f + ": not a text file (NUL byte at offset 23)", e.getMessage());
    }

    @Test
    public void fileThatIsNotUtf8Fails() throws IOException {
        Path f = write("latin.fds", utf8("&HEAD TITLE='caf"), new byte[] {(byte) 0xE9}, utf8("' /\n"));
        IOException e = assertThrows(IOException.class, () -> FdsReader.read(f));
        assertEquals(f + ": not UTF-8 text (byte 0xE9 at offset 16)", e.getMessage());
    }

    @Test
    public void byteOrderMarkAndCrlfAreRead() throws IOException {
        Path f = write("house.fds", new byte[] {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF},
                utf8("&HEAD TITLE='Café at 20°C' /\r\n\r\n&OBST XB=0,1,0,1,0 /\r\n&OBST XB=0,1,0,1,0,1 /\r\n"));
        FdsModel m = FdsReader.read(f);
        assertEquals("Café at 20°C", m.title());
        assertEquals(List.of("house.fds:3: OBST: XB needs 6 values, got 5"), m.warnings());
        assertEquals(1, m.obstructions().size());
        assertEquals(4, m.obstructions().get(0).line());
    }

    /**
     * 50 000 obstructions, one in a thousand cut by a hole through its middle
     * into four pieces: 49 950 + 50 * 4 boxes.
     */
    @Test
    public void fiftyThousandObstructionsWithHoles() {
        StringBuilder sb = new StringBuilder(5_000_000);
        sb.append("&MESH IJK=100,10,10, XB=0,50000,0,1,0,1 /\n&SURF ID='W', RGB=200,200,200 /\n");
        for (int i = 0; i < 50_000; i++) {
            sb.append("&OBST ID='o").append(i).append("', XB=").append(i).append(".0,").append(i + 1)
                    .append(".0, 0.0,1.0, 0.,1., SURF_ID='W' / block ").append(i).append('\n');
        }
        for (int j = 0; j < 50; j++) {
            sb.append("&HOLE XB=").append(1000 * j).append(".25,").append(1000 * j).append(".75,-1,2,0.25,0.75 /\n");
        }
        FdsModel m = FdsReader.parse(sb.toString(), "big.fds");
        assertEquals(List.of(), m.warnings());
        assertEquals(49_950 + 50 * 4, m.obstructions().size());
    }
}
