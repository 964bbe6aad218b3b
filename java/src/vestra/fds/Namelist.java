package vestra.fds;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** One namelist record, {@code &NAME ... /}, as the tokenizer read it. */
final class Namelist {
    /** Upper case. */
    final String name;
    /** 1-based line of the '&'. */
    final int line;
    /**
     * Parameters by upper-case name. Assignments with a one-dimensional index
     * ({@code A(2)=}, {@code A(2:4)=}) are merged into the plain parameter at
     * that position; other indexed forms are kept under their written name
     * ({@code MATL_ID(1,1:3)}) so that no plain-name lookup sees them.
     */
    final Map<String, Param> params = new HashMap<>();

    Namelist(String name, int line) {
        this.name = name;
        this.line = line;
    }

    Param param(String name) {
        return params.get(name);
    }

    /** Assigns {@code values} to {@code name} from 1-based position {@code start}. */
    void assign(String name, int start, List<Value> values, int line) {
        Param p = params.get(name);
        if (p == null) {
            p = new Param(name, line);
            params.put(name, p);
        }
        p.line = line;
        while (p.values.size() < start - 1 + values.size()) {
            p.values.add(null);
        }
        for (int i = 0; i < values.size(); i++) {
            p.values.set(start - 1 + i, values.get(i));
        }
    }

    /** A parameter's values in position order; a position never assigned holds null. */
    static final class Param {
        final String name;
        /** Line of the parameter's last assignment. */
        int line;
        final List<Value> values = new ArrayList<>(6);

        Param(String name, int line) {
            this.name = name;
            this.line = line;
        }
    }

    /** One value: a string, a number or a logical. */
    static final class Value {
        enum Kind { STRING, NUMBER, LOGICAL }

        final Kind kind;
        /** The string's content, or the number or logical as written. */
        final String text;
        final double number;
        final boolean logical;

        private Value(Kind kind, String text, double number, boolean logical) {
            this.kind = kind;
            this.text = text;
            this.number = number;
            this.logical = logical;
        }

        static Value string(String s) {
            return new Value(Kind.STRING, s, 0, false);
        }

        static Value number(String written, double v) {
            return new Value(Kind.NUMBER, written, v, false);
        }

        static Value logical(String written, boolean v) {
            return new Value(Kind.LOGICAL, written, 0, v);
        }

        /** The value as it would be written back: strings quoted. */
        String written() {
            return kind == Kind.STRING ? "'" + text + "'" : text;
        }
    }
}
