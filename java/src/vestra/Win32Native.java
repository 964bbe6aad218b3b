package vestra;

/**
 * Services of the user's desktop that Java does not offer: the proxy the user
 * has configured for Internet access, so that the application's own HTTP
 * traffic goes the same way. On Windows the proxy comes from the user's
 * Internet settings; elsewhere from the {@code http_proxy} family of
 * environment variables.
 */
public final class Win32Native {
    static {
        System.loadLibrary("Vistrel");
    }

    private Win32Native() {
    }

    /** The user's proxy as {@link #jniGetProxyConfig()} found it. */
    public static final class ProxyConfig {
        /** No manual proxy: connections go direct. */
        public static final int DIRECT = 0;
        /** A manual proxy is configured and {@link #proxy} names it. */
        public static final int MANUAL = 1;

        /** {@link #DIRECT} or {@link #MANUAL}. */
        public int type = DIRECT;
        /**
         * The proxy exactly as configured: one server for every protocol
         * ({@code host:port}), or a per-protocol list
         * ({@code http=host:port;https=host:port}); null when there is none.
         */
        public String proxy;

        public ProxyConfig() {
        }
    }

    /**
     * The user's manual proxy; a new object on each call, as constructed when
     * no proxy is configured or the system cannot tell.
     */
    public static native ProxyConfig jniGetProxyConfig();
}
