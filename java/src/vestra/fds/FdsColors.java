package vestra.fds;

import java.util.HashMap;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;

/**
 * FDS's named colours: the X11 colour names, which FDS input writes in upper
 * case with spaces between the words ('BURLY WOOD 4', 'GRAY 60'). Names are
 * matched without regard to case or spaces, and GREY is GRAY. 'INVISIBLE' is
 * not a colour: it hides what it is given to, see {@link #isInvisible}.
 */
public final class FdsColors {
    private static final Map<String, Rgb> TABLE = new HashMap<>(1024);

    private FdsColors() {
    }

    /** The colour called {@code name}, if the table has it. */
    public static Optional<Rgb> byName(String name) {
        return Optional.ofNullable(TABLE.get(key(name)));
    }

    public static boolean isInvisible(String name) {
        return key(name).equals("INVISIBLE");
    }

    private static String key(String name) {
        StringBuilder k = new StringBuilder(name.length());
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            if (!Character.isWhitespace(c)) {
                k.append(c);
            }
        }
        return k.toString().toUpperCase(Locale.ROOT).replace("GREY", "GRAY");
    }

    /**
     * Adds a colour: its base value, then, when X11 has them, the values of
     * its variants 1 to 4.
     */
    private static void add(String name, int... v) {
        if (v.length != 3 && v.length != 15) {
            throw new AssertionError(name);
        }
        String base = name.toUpperCase(Locale.ROOT);
        TABLE.put(base, new Rgb(v[0], v[1], v[2]));
        for (int n = 1; 3 * n < v.length; n++) {
            TABLE.put(base + n, new Rgb(v[3 * n], v[3 * n + 1], v[3 * n + 2]));
        }
    }

    static {
        // X11 steps its greys in hundredths, rounded as X11 rounds them.
        for (int n = 0; n <= 100; n++) {
            int v = (int) (n * 2.55 + 0.5);
            TABLE.put("GRAY" + n, new Rgb(v, v, v));
        }
        add("snow", 255, 250, 250, 255, 250, 250, 238, 233, 233, 205, 201, 201, 139, 137, 137);
        add("ghostwhite", 248, 248, 255);
        add("whitesmoke", 245, 245, 245);
        add("gainsboro", 220, 220, 220);
        add("floralwhite", 255, 250, 240);
        add("oldlace", 253, 245, 230);
        add("linen", 250, 240, 230);
        add("antiquewhite", 250, 235, 215, 255, 239, 219, 238, 223, 204, 205, 192, 176, 139, 131, 120);
        add("papayawhip", 255, 239, 213);
        add("blanchedalmond", 255, 235, 205);
        add("bisque", 255, 228, 196, 255, 228, 196, 238, 213, 183, 205, 183, 158, 139, 125, 107);
        add("peachpuff", 255, 218, 185, 255, 218, 185, 238, 203, 173, 205, 175, 149, 139, 119, 101);
        add("navajowhite", 255, 222, 173, 255, 222, 173, 238, 207, 161, 205, 179, 139, 139, 121, 94);
        add("moccasin", 255, 228, 181);
        add("cornsilk", 255, 248, 220, 255, 248, 220, 238, 232, 205, 205, 200, 177, 139, 136, 120);
        add("ivory", 255, 255, 240, 255, 255, 240, 238, 238, 224, 205, 205, 193, 139, 139, 131);
        add("lemonchiffon", 255, 250, 205, 255, 250, 205, 238, 233, 191, 205, 201, 165, 139, 137, 112);
        add("seashell", 255, 245, 238, 255, 245, 238, 238, 229, 222, 205, 197, 191, 139, 134, 130);
        add("honeydew", 240, 255, 240, 240, 255, 240, 224, 238, 224, 193, 205, 193, 131, 139, 131);
        add("mintcream", 245, 255, 250);
        add("azure", 240, 255, 255, 240, 255, 255, 224, 238, 238, 193, 205, 205, 131, 139, 139);
        add("aliceblue", 240, 248, 255);
        add("lavender", 230, 230, 250);
        add("lavenderblush", 255, 240, 245, 255, 240, 245, 238, 224, 229, 205, 193, 197, 139, 131, 134);
        add("mistyrose", 255, 228, 225, 255, 228, 225, 238, 213, 210, 205, 183, 181, 139, 125, 123);
        add("white", 255, 255, 255);
        add("black", 0, 0, 0);
        add("darkslategray", 47, 79, 79, 151, 255, 255, 141, 238, 238, 121, 205, 205, 82, 139, 139);
        add("dimgray", 105, 105, 105);
        add("slategray", 112, 128, 144, 198, 226, 255, 185, 211, 238, 159, 182, 205, 108, 123, 139);
        add("lightslategray", 119, 136, 153);
        add("gray", 190, 190, 190);
        add("lightgray", 211, 211, 211);
        add("midnightblue", 25, 25, 112);
        add("navy", 0, 0, 128);
        add("navyblue", 0, 0, 128);
        add("cornflowerblue", 100, 149, 237);
        add("darkslateblue", 72, 61, 139);
        add("slateblue", 106, 90, 205, 131, 111, 255, 122, 103, 238, 105, 89, 205, 71, 60, 139);
        add("mediumslateblue", 123, 104, 238);
        add("lightslateblue", 132, 112, 255);
        add("mediumblue", 0, 0, 205);
        add("royalblue", 65, 105, 225, 72, 118, 255, 67, 110, 238, 58, 95, 205, 39, 64, 139);
        add("blue", 0, 0, 255, 0, 0, 255, 0, 0, 238, 0, 0, 205, 0, 0, 139);
        add("dodgerblue", 30, 144, 255, 30, 144, 255, 28, 134, 238, 24, 116, 205, 16, 78, 139);
        add("deepskyblue", 0, 191, 255, 0, 191, 255, 0, 178, 238, 0, 154, 205, 0, 104, 139);
        add("skyblue", 135, 206, 235, 135, 206, 255, 126, 192, 238, 108, 166, 205, 74, 112, 139);
        add("lightskyblue", 135, 206, 250, 176, 226, 255, 164, 211, 238, 141, 182, 205, 96, 123, 139);
        add("steelblue", 70, 130, 180, 99, 184, 255, 92, 172, 238, 79, 148, 205, 54, 100, 139);
        add("lightsteelblue", 176, 196, 222, 202, 225, 255, 188, 210, 238, 162, 181, 205, 110, 123, 139);
        add("lightblue", 173, 216, 230, 191, 239, 255, 178, 223, 238, 154, 192, 205, 104, 131, 139);
        add("powderblue", 176, 224, 230);
        add("paleturquoise", 175, 238, 238, 187, 255, 255, 174, 238, 238, 150, 205, 205, 102, 139, 139);
        add("darkturquoise", 0, 206, 209);
        add("mediumturquoise", 72, 209, 204);
        add("turquoise", 64, 224, 208, 0, 245, 255, 0, 229, 238, 0, 197, 205, 0, 134, 139);
        add("cyan", 0, 255, 255, 0, 255, 255, 0, 238, 238, 0, 205, 205, 0, 139, 139);
        add("lightcyan", 224, 255, 255, 224, 255, 255, 209, 238, 238, 180, 205, 205, 122, 139, 139);
        add("cadetblue", 95, 158, 160, 152, 245, 255, 142, 229, 238, 122, 197, 205, 83, 134, 139);
        add("mediumaquamarine", 102, 205, 170);
        add("aquamarine", 127, 255, 212, 127, 255, 212, 118, 238, 198, 102, 205, 170, 69, 139, 116);
        add("darkgreen", 0, 100, 0);
        add("darkolivegreen", 85, 107, 47, 202, 255, 112, 188, 238, 104, 162, 205, 90, 110, 139, 61);
        add("darkseagreen", 143, 188, 143, 193, 255, 193, 180, 238, 180, 155, 205, 155, 105, 139, 105);
        add("seagreen", 46, 139, 87, 84, 255, 159, 78, 238, 148, 67, 205, 128, 46, 139, 87);
        add("mediumseagreen", 60, 179, 113);
        add("lightseagreen", 32, 178, 170);
        add("palegreen", 152, 251, 152, 154, 255, 154, 144, 238, 144, 124, 205, 124, 84, 139, 84);
        add("springgreen", 0, 255, 127, 0, 255, 127, 0, 238, 118, 0, 205, 102, 0, 139, 69);
        add("lawngreen", 124, 252, 0);
        add("green", 0, 255, 0, 0, 255, 0, 0, 238, 0, 0, 205, 0, 0, 139, 0);
        add("chartreuse", 127, 255, 0, 127, 255, 0, 118, 238, 0, 102, 205, 0, 69, 139, 0);
        add("mediumspringgreen", 0, 250, 154);
        add("greenyellow", 173, 255, 47);
        add("limegreen", 50, 205, 50);
        add("yellowgreen", 154, 205, 50);
        add("forestgreen", 34, 139, 34);
        add("olivedrab", 107, 142, 35, 192, 255, 62, 179, 238, 58, 154, 205, 50, 105, 139, 34);
        add("darkkhaki", 189, 183, 107);
        add("khaki", 240, 230, 140, 255, 246, 143, 238, 230, 133, 205, 198, 115, 139, 134, 78);
        add("palegoldenrod", 238, 232, 170);
        add("lightgoldenrodyellow", 250, 250, 210);
        add("lightyellow", 255, 255, 224, 255, 255, 224, 238, 238, 209, 205, 205, 180, 139, 139, 122);
        add("yellow", 255, 255, 0, 255, 255, 0, 238, 238, 0, 205, 205, 0, 139, 139, 0);
        add("gold", 255, 215, 0, 255, 215, 0, 238, 201, 0, 205, 173, 0, 139, 117, 0);
        add("lightgoldenrod", 238, 221, 130, 255, 236, 139, 238, 220, 130, 205, 190, 112, 139, 129, 76);
        add("goldenrod", 218, 165, 32, 255, 193, 37, 238, 180, 34, 205, 155, 29, 139, 105, 20);
        add("darkgoldenrod", 184, 134, 11, 255, 185, 15, 238, 173, 14, 205, 149, 12, 139, 101, 8);
        add("rosybrown", 188, 143, 143, 255, 193, 193, 238, 180, 180, 205, 155, 155, 139, 105, 105);
        add("indianred", 205, 92, 92, 255, 106, 106, 238, 99, 99, 205, 85, 85, 139, 58, 58);
        add("saddlebrown", 139, 69, 19);
        add("sienna", 160, 82, 45, 255, 130, 71, 238, 121, 66, 205, 104, 57, 139, 71, 38);
        add("peru", 205, 133, 63);
        add("burlywood", 222, 184, 135, 255, 211, 155, 238, 197, 145, 205, 170, 125, 139, 115, 85);
        add("beige", 245, 245, 220);
        add("wheat", 245, 222, 179, 255, 231, 186, 238, 216, 174, 205, 186, 150, 139, 126, 102);
        add("sandybrown", 244, 164, 96);
        add("tan", 210, 180, 140, 255, 165, 79, 238, 154, 73, 205, 133, 63, 139, 90, 43);
        add("chocolate", 210, 105, 30, 255, 127, 36, 238, 118, 33, 205, 102, 29, 139, 69, 19);
        add("firebrick", 178, 34, 34, 255, 48, 48, 238, 44, 44, 205, 38, 38, 139, 26, 26);
        add("brown", 165, 42, 42, 255, 64, 64, 238, 59, 59, 205, 51, 51, 139, 35, 35);
        add("darksalmon", 233, 150, 122);
        add("salmon", 250, 128, 114, 255, 140, 105, 238, 130, 98, 205, 112, 84, 139, 76, 57);
        add("lightsalmon", 255, 160, 122, 255, 160, 122, 238, 149, 114, 205, 129, 98, 139, 87, 66);
        add("orange", 255, 165, 0, 255, 165, 0, 238, 154, 0, 205, 133, 0, 139, 90, 0);
        add("darkorange", 255, 140, 0, 255, 127, 0, 238, 118, 0, 205, 102, 0, 139, 69, 0);
        add("coral", 255, 127, 80, 255, 114, 86, 238, 106, 80, 205, 91, 69, 139, 62, 47);
        add("lightcoral", 240, 128, 128);
        add("tomato", 255, 99, 71, 255, 99, 71, 238, 92, 66, 205, 79, 57, 139, 54, 38);
        add("orangered", 255, 69, 0, 255, 69, 0, 238, 64, 0, 205, 55, 0, 139, 37, 0);
        add("red", 255, 0, 0, 255, 0, 0, 238, 0, 0, 205, 0, 0, 139, 0, 0);
        add("hotpink", 255, 105, 180, 255, 110, 180, 238, 106, 167, 205, 96, 144, 139, 58, 98);
        add("deeppink", 255, 20, 147, 255, 20, 147, 238, 18, 137, 205, 16, 118, 139, 10, 80);
        add("pink", 255, 192, 203, 255, 181, 197, 238, 169, 184, 205, 145, 158, 139, 99, 108);
        add("lightpink", 255, 182, 193, 255, 174, 185, 238, 162, 173, 205, 140, 149, 139, 95, 101);
        add("palevioletred", 219, 112, 147, 255, 130, 171, 238, 121, 159, 205, 104, 137, 139, 71, 93);
        add("maroon", 176, 48, 96, 255, 52, 179, 238, 48, 167, 205, 41, 144, 139, 28, 98);
        add("mediumvioletred", 199, 21, 133);
        add("violetred", 208, 32, 144, 255, 62, 150, 238, 58, 140, 205, 50, 120, 139, 34, 82);
        add("magenta", 255, 0, 255, 255, 0, 255, 238, 0, 238, 205, 0, 205, 139, 0, 139);
        add("violet", 238, 130, 238);
        add("plum", 221, 160, 221, 255, 187, 255, 238, 174, 238, 205, 150, 205, 139, 102, 139);
        add("orchid", 218, 112, 214, 255, 131, 250, 238, 122, 233, 205, 105, 201, 139, 71, 137);
        add("mediumorchid", 186, 85, 211, 224, 102, 255, 209, 95, 238, 180, 82, 205, 122, 55, 139);
        add("darkorchid", 153, 50, 204, 191, 62, 255, 178, 58, 238, 154, 50, 205, 104, 34, 139);
        add("darkviolet", 148, 0, 211);
        add("blueviolet", 138, 43, 226);
        add("purple", 160, 32, 240, 155, 48, 255, 145, 44, 238, 125, 38, 205, 85, 26, 139);
        add("mediumpurple", 147, 112, 219, 171, 130, 255, 159, 121, 238, 137, 104, 205, 93, 71, 139);
        add("thistle", 216, 191, 216, 255, 225, 255, 238, 210, 238, 205, 181, 205, 139, 123, 139);
        add("darkgray", 169, 169, 169);
        add("darkblue", 0, 0, 139);
        add("darkcyan", 0, 139, 139);
        add("darkmagenta", 139, 0, 139);
        add("darkred", 139, 0, 0);
        add("lightgreen", 144, 238, 144);
        add("crimson", 220, 20, 60);
        add("indigo", 75, 0, 130);
        add("olive", 128, 128, 0);
        add("rebeccapurple", 102, 51, 153);
        add("silver", 192, 192, 192);
        add("teal", 0, 128, 128);
        add("aqua", 0, 255, 255);
        add("fuchsia", 255, 0, 255);
        add("lime", 0, 255, 0);
        add("webgray", 128, 128, 128);
        add("webgreen", 0, 128, 0);
        add("webmaroon", 128, 0, 0);
        add("webpurple", 128, 0, 128);
        add("x11gray", 190, 190, 190);
        add("x11green", 0, 255, 0);
        add("x11maroon", 176, 48, 96);
        add("x11purple", 160, 32, 240);
    }
}
