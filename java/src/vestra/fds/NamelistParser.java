package vestra.fds;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import vestra.fds.Namelist.Value;

/**
 * Splits FDS input into namelist records. A record starts with '&' as the first
 * non-blank character of a line and ends at the first '/' outside quotes;
 * everything else (text between records, comments after the '/') is ignored.
 * Values are strings in ' or " (a doubled quote stands for itself; a string
 * ends on its line), Fortran numbers ({@code 1.}, {@code .5}, {@code 1.0D0}),
 * logicals ({@code .TRUE.}, {@code T}, ...) and repeats ({@code 3*0.5}),
 * separated by commas and/or blanks, across lines.
 *
 * <p>A record whose syntax is broken is reported and dropped; reading resumes
 * after its '/', or at the next line starting with '&' if that comes first.
 * A record with no '/' before the next record or the end of the text is
 * reported and dropped. Records the caller does not want are only scanned for
 * their end (minding quotes), so faults inside them go unreported.
 */
final class NamelistParser {
    interface Sink {
        void record(Namelist record);

        void warning(int line, String record, String message);
    }

    private static final int EOF = -1;
    private static final int NEXT_RECORD = -2;

    private final char[] s;
    private final int n;
    private final Set<String> wanted;
    private final Sink sink;
    private int pos;
    private int line = 1;
    /** Where gap() last found a line starting with '&', so that asking again gives the same answer. */
    private int nextRecord = -1;

    /** {@code wanted}: upper-case names of the records to hand to the sink. */
    NamelistParser(String text, Set<String> wanted, Sink sink) {
        if (text.indexOf('\r') >= 0) {
            text = text.replace("\r\n", "\n").replace('\r', '\n');
        }
        this.s = text.toCharArray();
        this.n = s.length;
        this.wanted = wanted;
        this.sink = sink;
    }

    void run() {
        while (pos < n) {
            skipBlanks();
            if (pos < n && s[pos] == '&') {
                record();
            } else {
                skipLine();
            }
        }
    }

    private static final class SyntaxError extends RuntimeException {
        private static final long serialVersionUID = 1L;
        final int line;

        SyntaxError(int line, String message) {
            super(message, null, false, false);
            this.line = line;
        }
    }

    private void record() {
        int start = line;
        pos++;
        int ns = pos;
        while (pos < n && isNameChar(s[pos])) {
            pos++;
        }
        if (pos == ns) {
            skipLine();
            return;
        }
        String name = upper(ns, pos);
        if (!wanted.contains(name)) {
            if (!skipRecord()) {
                sink.warning(start, name, pos < n ? "no closing '/' before the next record at line " + line
                        : "no closing '/' before the end of the file");
            }
            return;
        }
        Namelist rec = new Namelist(name, start);
        try {
            for (;;) {
                int c = gap(true);
                if (c == EOF) {
                    sink.warning(start, name, "no closing '/' before the end of the file");
                    return;
                }
                if (c == NEXT_RECORD) {
                    sink.warning(start, name, "no closing '/' before the next record at line " + line);
                    return;
                }
                if (c == '/') {
                    pos++;
                    skipLine();
                    sink.record(rec);
                    return;
                }
                if (!isLetter(c)) {
                    throw new SyntaxError(line, "unexpected '" + (char) c + "'");
                }
                param(rec);
            }
        } catch (SyntaxError e) {
            sink.warning(e.line, name, e.getMessage());
            skipRecord();
        }
    }

    /** Reads {@code NAME[(index)] = values}; pos is at the name. */
    private void param(Namelist rec) {
        int pline = line;
        int ns = pos;
        while (pos < n && isNameChar(s[pos])) {
            pos++;
        }
        String name = upper(ns, pos);
        String key = name;
        int start = 1;
        if (pos < n && s[pos] == '(') {
            int close = closingParen(pos);
            if (close < 0) {
                throw new SyntaxError(pline, "missing ')' after '" + new String(s, ns, pos + 1 - ns) + "'");
            }
            String index = new String(s, pos + 1, close - pos - 1).trim();
            pos = close + 1;
            start = simpleIndex(index);
            if (start < 1) {
                key = name + "(" + index + ")";
                start = 1;
            }
        }
        if (gap(false) != '=') {
            throw new SyntaxError(pline, "expected '=' after " + name);
        }
        pos++;
        List<Value> values = new ArrayList<>(6);
        for (;;) {
            int c = gap(true);
            if (c < 0 || c == '/') {
                break;
            }
            if (isLetter(c) && startsParam()) {
                break;
            }
            int vline = line;
            if (c == '\'' || c == '"') {
                values.add(string(name));
                continue;
            }
            int ts = pos;
            String tok = token();
            if (pos < n && s[pos] == '*' && isDigits(tok) && tok.length() <= 6) {
                pos++;
                int count = Integer.parseInt(tok);
                if (pos >= n || isDelimiter(s[pos]) && s[pos] != '\'' && s[pos] != '"') {
                    throw new SyntaxError(vline, "nothing to repeat after '" + tok + "*' in " + name);
                }
                Value v = s[pos] == '\'' || s[pos] == '"' ? string(name) : scalar(token(), vline, name);
                for (int i = 0; i < count; i++) {
                    values.add(v);
                }
                continue;
            }
            if (tok.isEmpty()) {
                throw new SyntaxError(vline, "unexpected '" + s[ts] + "' in " + name);
            }
            values.add(scalar(tok, vline, name));
        }
        rec.assign(key, start, values, pline);
    }

    /** Whether the identifier at pos is followed by '=' (so it names the next parameter). */
    private boolean startsParam() {
        int savePos = pos;
        int saveLine = line;
        while (pos < n && isNameChar(s[pos])) {
            pos++;
        }
        if (pos < n && s[pos] == '(') {
            int close = closingParen(pos);
            if (close >= 0) {
                pos = close + 1;
            }
        }
        boolean param = gap(false) == '=';
        pos = savePos;
        line = saveLine;
        return param;
    }

    private static Value scalar(String tok, int line, String param) {
        char c = tok.charAt(0);
        boolean numeric = isDigit(c) || c == '+' || c == '-' || c == '.' && !(tok.length() > 1 && isLetter(tok.charAt(1)));
        Value v = numeric ? number(tok) : logical(tok);
        if (v != null) {
            return v;
        }
        throw new SyntaxError(line, (numeric ? "bad number '" : "bad value '") + tok + "' in " + param);
    }

    /** T, F, TRUE, FALSE in any case, each with optional leading and trailing dots. */
    private static Value logical(String tok) {
        int a = 0;
        int b = tok.length();
        if (a < b && tok.charAt(a) == '.') {
            a++;
        }
        if (b > a && tok.charAt(b - 1) == '.') {
            b--;
        }
        String w = tok.substring(a, b).toUpperCase(Locale.ROOT);
        if (w.equals("T") || w.equals("TRUE")) {
            return Value.logical(tok, true);
        }
        if (w.equals("F") || w.equals("FALSE")) {
            return Value.logical(tok, false);
        }
        return null;
    }

    /** A Fortran real or integer: [sign] digits [. digits] [E|D [sign] digits], with a digit somewhere before the exponent. */
    static Value number(String tok) {
        int i = 0;
        int len = tok.length();
        if (i < len && (tok.charAt(i) == '+' || tok.charAt(i) == '-')) {
            i++;
        }
        int digits = 0;
        long mantissa = 0;
        int scale = 0;
        while (i < len && isDigit(tok.charAt(i))) {
            mantissa = mantissa * 10 + (tok.charAt(i) - '0');
            i++;
            digits++;
        }
        if (i < len && tok.charAt(i) == '.') {
            i++;
            while (i < len && isDigit(tok.charAt(i))) {
                mantissa = mantissa * 10 + (tok.charAt(i) - '0');
                i++;
                digits++;
                scale++;
            }
        }
        if (digits == 0) {
            return null;
        }
        if (i == len && digits <= 15) {
            // The mantissa and 10^scale (scale <= digits) are exact doubles, so
            // the one division rounds correctly.
            double v = scale == 0 ? mantissa : mantissa / POWERS_OF_TEN[scale];
            return Value.number(tok, tok.charAt(0) == '-' ? -v : v);
        }
        boolean fortranExponent = false;
        if (i < len && "eEdD".indexOf(tok.charAt(i)) >= 0) {
            fortranExponent = tok.charAt(i) == 'd' || tok.charAt(i) == 'D';
            i++;
            if (i < len && (tok.charAt(i) == '+' || tok.charAt(i) == '-')) {
                i++;
            }
            int e = i;
            while (i < len && isDigit(tok.charAt(i))) {
                i++;
            }
            if (i == e) {
                return null;
            }
        }
        if (i != len) {
            return null;
        }
        String javaForm = fortranExponent ? tok.replace('d', 'e').replace('D', 'e') : tok;
        return Value.number(tok, Double.parseDouble(javaForm));
    }

    private static final double[] POWERS_OF_TEN = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
    };

    /** A quoted string; pos is at the opening quote. */
    private Value string(String param) {
        int sline = line;
        char q = s[pos++];
        int from = pos;
        StringBuilder sb = null;
        for (;;) {
            if (pos >= n || s[pos] == '\n') {
                throw new SyntaxError(sline, "missing closing quote in " + param);
            }
            char c = s[pos++];
            if (c == q) {
                if (pos < n && s[pos] == q) {
                    if (sb == null) {
                        sb = new StringBuilder();
                    }
                    sb.append(s, from, pos - from);
                    pos++;
                    from = pos;
                    continue;
                }
                break;
            }
        }
        String tail = new String(s, from, pos - 1 - from);
        return Value.string(sb == null ? tail : sb.append(tail).toString());
    }

    /** The run of characters from pos up to the next delimiter. */
    private String token() {
        int ts = pos;
        while (pos < n && !isDelimiter(s[pos])) {
            pos++;
        }
        return new String(s, ts, pos - ts);
    }

    private static boolean isDelimiter(char c) {
        return c <= ' ' || c == ',' || c == '/' || c == '\'' || c == '"' || c == '*' || c == '=';
    }

    /**
     * Skips blanks, line ends and, if {@code commas}, commas. Returns the
     * character reached, EOF, or NEXT_RECORD at a line whose first non-blank
     * character is '&' (pos then at the '&').
     */
    private int gap(boolean commas) {
        if (pos == nextRecord) {
            return NEXT_RECORD;
        }
        while (pos < n) {
            char c = s[pos];
            if (c == '\n') {
                pos++;
                line++;
                skipBlanks();
                if (pos < n && s[pos] == '&') {
                    nextRecord = pos;
                    return NEXT_RECORD;
                }
            } else if (c <= ' ' || commas && c == ',') {
                pos++;
            } else {
                return c;
            }
        }
        return EOF;
    }

    /**
     * Skips to just after the record's '/' (and the rest of that line), or to
     * the next record, whichever comes first. Returns whether a '/' was found.
     */
    private boolean skipRecord() {
        if (pos == nextRecord) {
            return false;
        }
        while (pos < n) {
            char c = s[pos];
            if (c == '\n') {
                pos++;
                line++;
                skipBlanks();
                if (pos < n && s[pos] == '&') {
                    return false;
                }
            } else if (c == '/') {
                pos++;
                skipLine();
                return true;
            } else if (c == '\'' || c == '"') {
                pos++;
                while (pos < n && s[pos] != c && s[pos] != '\n') {
                    pos++;
                }
                if (pos < n && s[pos] == c) {
                    pos++;
                }
            } else {
                pos++;
            }
        }
        return false;
    }

    private void skipBlanks() {
        while (pos < n && s[pos] != '\n' && s[pos] <= ' ') {
            pos++;
        }
    }

    private void skipLine() {
        while (pos < n && s[pos] != '\n') {
            pos++;
        }
        if (pos < n) {
            pos++;
            line++;
        }
    }

    /** The ')' closing the '(' at {@code open} on the same line, or -1. */
    private int closingParen(int open) {
        for (int i = open + 1; i < n && s[i] != '\n'; i++) {
            if (s[i] == ')') {
                return i;
            }
        }
        return -1;
    }

    /**
     * The 1-based start of an index {@code k} or {@code a:b} (up to 9999); -1
     * for any other form, which leaves the parameter apart from its plain name.
     */
    private static int simpleIndex(String index) {
        int colon = index.indexOf(':');
        String first = (colon < 0 ? index : index.substring(0, colon)).trim();
        if (!isDigits(first) || first.length() > 4) {
            return -1;
        }
        if (colon >= 0) {
            String last = index.substring(colon + 1).trim();
            if (!isDigits(last) || last.length() > 4 || Integer.parseInt(last) < Integer.parseInt(first)) {
                return -1;
            }
        }
        return Integer.parseInt(first);
    }

    private String upper(int from, int to) {
        return new String(s, from, to - from).toUpperCase(Locale.ROOT);
    }

    private static boolean isDigits(String t) {
        if (t.isEmpty()) {
            return false;
        }
        for (int i = 0; i < t.length(); i++) {
            if (!isDigit(t.charAt(i))) {
                return false;
            }
        }
        return true;
    }

    private static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    private static boolean isLetter(int c) {
        return c >= 'A' && c <= 'Z' || c >= 'a' && c <= 'z';
    }

    private static boolean isNameChar(char c) {
        return isLetter(c) || isDigit(c) || c == '_';
    }
}
