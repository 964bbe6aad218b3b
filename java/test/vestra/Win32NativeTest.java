package vestra;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotSame;
import static org.junit.Assert.assertNull;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.Test;

/**
 * The proxy query on POSIX, which reads the environment: each case runs in a
 * child JVM whose environment holds only the variables of the case.
 */
public class Win32NativeTest {
    /** Prints what the query answers: the type, then the proxy or "(null)". */
    public static final class Probe {
        public static void main(String[] args) {
            Win32Native.ProxyConfig config = Win32Native.jniGetProxyConfig();
            System.out.print(config.type + "\n" + (config.proxy == null ? "(null)" : config.proxy));
        }
    }

    private static String probe(String... variables) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(System.getProperty("java.home") + File.separator + "bin" + File.separator + "java");
        command.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(Probe.class.getName());
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        Map<String, String> environment = builder.environment();
        String preload = environment.get("LD_PRELOAD");
        String asan = environment.get("ASAN_OPTIONS");
        environment.clear();
        // The sanitizer build needs its runtime in the child too.
        if (preload != null) environment.put("LD_PRELOAD", preload);
        if (asan != null) environment.put("ASAN_OPTIONS", asan);
        for (int i = 0; i < variables.length; i += 2) environment.put(variables[i], variables[i + 1]);
        Process process = builder.start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (InputStream in = process.getInputStream()) {
            in.transferTo(out);
        }
        assertEquals("the probe's exit code", 0, process.waitFor());
        return out.toString(StandardCharsets.UTF_8);
    }

    @Test
    public void proxyFollowsTheEnvironment() throws Exception {
        Object[][] table = {
            {"nothing set", new String[] {}, null},
            {"no_proxy alone", new String[] {"no_proxy", "localhost"}, null},
            {"empty values", new String[] {"http_proxy", "", "HTTPS_PROXY", ""}, null},
            {"one lower-case", new String[] {"http_proxy", "proxy.example:3128"}, "proxy.example:3128"},
            {"one upper-case", new String[] {"HTTPS_PROXY", "proxy.example:3128"}, "proxy.example:3128"},
            {"a URL is handed on as written",
                new String[] {"https_proxy", "http://user@proxy.example:8080/"}, "http://user@proxy.example:8080/"},
            {"the same value everywhere is one value",
                new String[] {"http_proxy", "p:1", "HTTPS_PROXY", "p:1", "ftp_proxy", "p:1"}, "p:1"},
            {"all_proxy alone", new String[] {"ALL_PROXY", "all.example:9"}, "all.example:9"},
            {"lower-case wins over upper-case", new String[] {"http_proxy", "low:1", "HTTP_PROXY", "up:2"}, "low:1"},
            {"an empty lower-case value gives way", new String[] {"http_proxy", "", "HTTP_PROXY", "up:2"}, "up:2"},
            {"different values make a list in protocol order",
                new String[] {"ftp_proxy", "f:3", "https_proxy", "s:2", "http_proxy", "h:1"},
                "http=h:1;https=s:2;ftp=f:3"},
            {"a list from mixed case", new String[] {"HTTP_PROXY", "h:1", "https_proxy", "s:2"}, "http=h:1;https=s:2"},
            {"all_proxy fills the protocols without their own",
                new String[] {"all_proxy", "a:9", "https_proxy", "s:2"}, "http=a:9;https=s:2;ftp=a:9"},
        };
        for (Object[] row : table) {
            String expected = (String) row[2];
            String answer = probe((String[]) row[1]);
            assertEquals((String) row[0], expected == null ? "0\n(null)" : "1\n" + expected, answer);
        }
    }

    @Test
    public void eachCallGivesANewObject() {
        Win32Native.ProxyConfig first = Win32Native.jniGetProxyConfig();
        Win32Native.ProxyConfig second = Win32Native.jniGetProxyConfig();
        assertNotSame(first, second);
        assertEquals(first.type, second.type);
        assertEquals(first.proxy, second.proxy);
        if (first.type == Win32Native.ProxyConfig.DIRECT) assertNull(first.proxy);
    }
}
