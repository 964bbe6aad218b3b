package vestra.fds;

/** A colour as FDS writes it: red, green and blue from 0 to 255. */
public record Rgb(int r, int g, int b) {
    public Rgb {
        if ((r | g | b) < 0 || r > 255 || g > 255 || b > 255) {
            throw new IllegalArgumentException("colour components must be 0 to 255: " + r + "," + g + "," + b);
        }
    }

    @Override
    public String toString() {
        return "RGB(" + r + "," + g + "," + b + ")";
    }
}
