package vestra;

/**
 * The application's entry point as the launcher starts it. For now it loads the
 * native library, says where from, and lists the arguments it was given.
 */
public final class Vestra {
    private Vestra() {
    }

    public static void main(String[] args) {
        System.loadLibrary("Vistrel");
        System.out.println("Vistrel loaded from " + System.getProperty("java.library.path"));
        for (String arg : args) {
            System.out.println("argument: " + arg);
        }
    }
}
