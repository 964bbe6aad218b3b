package vestra.bench;

import java.util.Locale;

/**
 * Writes the FDS input of a large office block: storeys of offices along a
 * central corridor, each office with a door cut into the corridor wall by a
 * HOLE, a window cut into the outer wall, and furnished with desks and
 * chairs (tops, seats, backs and legs as obstructions of their own),
 * cabinets and a shelf. The defaults make twenty storeys of thirty offices,
 * about 50 000 obstructions once the holes are cut, on 0.5 m meshes of
 * four storeys each.
 */
public final class OfficeBlock {
    public static final double STOREY = 3.6;
    public static final double ROOM_WIDTH = 4.0;
    public static final double DEPTH = 24.0;
    public static final double WALL = 0.2;
    public static final double CELL = 0.5;
    /** The corridor runs along x between these y. */
    public static final double CORRIDOR_Y0 = 11.0;
    public static final double CORRIDOR_Y1 = 13.0;

    private final int storeys;
    private final int roomsPerSide;
    private final int desksPerRoom;

    public OfficeBlock(int storeys, int roomsPerSide, int desksPerRoom) {
        if (storeys < 1 || roomsPerSide < 1 || desksPerRoom < 0 || desksPerRoom > 8) {
            throw new IllegalArgumentException("storeys and rooms at least 1, desks 0 to 8 a room");
        }
        this.storeys = storeys;
        this.roomsPerSide = roomsPerSide;
        this.desksPerRoom = desksPerRoom;
    }

    /** Twenty storeys, fifteen offices each side of the corridor, seven desks an office. */
    public static OfficeBlock standard() {
        return new OfficeBlock(20, 15, 7);
    }

    public int storeys() {
        return storeys;
    }

    public double width() {
        return roomsPerSide * ROOM_WIDTH + WALL;
    }

    public double height() {
        return storeys * STOREY;
    }

    /** Offices in all. */
    public int rooms() {
        return storeys * roomsPerSide * 2;
    }

    /** Meshes: one a block of up to four storeys. */
    public int meshes() {
        return (storeys + 3) / 4;
    }

    /** OBST records the file holds (the holes then cut some walls into several pieces). */
    public int obstRecords() {
        int perStorey = 7 + 2 * (roomsPerSide - 1);
        int perRoom = desksPerRoom * 11 + 3;
        return storeys * (perStorey + 2 * roomsPerSide * perRoom);
    }

    /** The whole input file. */
    public String text() {
        StringBuilder b = new StringBuilder(1 << 22);
        b.append("&HEAD CHID='office_block', TITLE='Office block, ").append(storeys).append(" storeys' /\n\n");
        double w = width();
        int perMesh = 4;
        for (int m = 0; m < meshes(); m++) {
            int first = m * perMesh;
            int last = Math.min(storeys, first + perMesh);
            double z0 = first * STOREY;
            double z1 = last * STOREY;
            line(b, "&MESH ID='Storeys %d-%d', IJK=%d,%d,%d, XB=%s /", first + 1, last, cells(w), cells(DEPTH),
                    cells(z1 - z0), xb(0, w, 0, DEPTH, z0, z1));
        }
        b.append('\n');
        line(b, "&SURF ID='CONCRETE', RGB=170,170,170, DEFAULT=.TRUE. /");
        line(b, "&SURF ID='PLASTERBOARD', RGB=235,232,220 /");
        line(b, "&SURF ID='GLASS', COLOR='LIGHT BLUE', TRANSPARENCY=0.4 /");
        line(b, "&SURF ID='OAK', RGB=150,100,50 /");
        line(b, "&SURF ID='STEEL', RGB=90,90,100 /");
        line(b, "&SURF ID='FABRIC', RGB=40,60,120 /");
        line(b, "&SURF ID='BURNER', HRRPUA=500., COLOR='RED' /");
        b.append('\n');
        for (int s = 0; s < storeys; s++) {
            storey(b, s, w);
        }
        line(b, "&VENT XB=%s, SURF_ID='BURNER' /", xb(1.0, 2.0, 1.0, 2.0, WALL, WALL));
        line(b, "&VENT MB='XMAX', SURF_ID='OPEN' /");
        line(b, "&DEVC ID='Smoke corridor', XYZ=%s, QUANTITY='CHAMBER OBSCURATION' /",
                xyz(w / 2, (CORRIDOR_Y0 + CORRIDOR_Y1) / 2, STOREY - 0.1));
        line(b, "&TAIL /");
        return b.toString();
    }

    private void storey(StringBuilder b, int s, double w) {
        double z = s * STOREY;
        double top = z + STOREY;
        double floor = z + WALL;
        b.append("# Storey ").append(s + 1).append('\n');
        line(b, "&OBST ID='Slab %d', XB=%s /", s + 1, xb(0, w, 0, DEPTH, z, floor));
        line(b, "&OBST ID='West wall %d', XB=%s, SURF_ID='PLASTERBOARD' /", s + 1, xb(0, WALL, WALL, DEPTH - WALL,
                floor, top));
        line(b, "&OBST ID='East wall %d', XB=%s, SURF_ID='PLASTERBOARD' /", s + 1,
                xb(w - WALL, w, WALL, DEPTH - WALL, floor, top));
        line(b, "&OBST ID='South wall %d', XB=%s, SURF_ID='PLASTERBOARD' /", s + 1, xb(0, w, 0, WALL, floor, top));
        line(b, "&OBST ID='North wall %d', XB=%s, SURF_ID='PLASTERBOARD' /", s + 1,
                xb(0, w, DEPTH - WALL, DEPTH, floor, top));
        line(b, "&OBST ID='Corridor wall S %d', XB=%s, SURF_ID='PLASTERBOARD' /", s + 1,
                xb(0, w, CORRIDOR_Y0 - 0.1, CORRIDOR_Y0, floor, top));
        line(b, "&OBST ID='Corridor wall N %d', XB=%s, SURF_ID='PLASTERBOARD' /", s + 1,
                xb(0, w, CORRIDOR_Y1, CORRIDOR_Y1 + 0.1, floor, top));
        for (int r = 1; r < roomsPerSide; r++) {
            double x = r * ROOM_WIDTH;
            line(b, "&OBST ID='Partition %d-%d S', XB=%s, SURF_ID='PLASTERBOARD' /", s + 1, r,
                    xb(x, x + 0.1, WALL, CORRIDOR_Y0 - 0.1, floor, top));
            line(b, "&OBST ID='Partition %d-%d N', XB=%s, SURF_ID='PLASTERBOARD' /", s + 1, r,
                    xb(x, x + 0.1, CORRIDOR_Y1 + 0.1, DEPTH - WALL, floor, top));
        }
        for (int r = 0; r < roomsPerSide; r++) {
            double x = r * ROOM_WIDTH;
            line(b, "&HOLE ID='Door %d-%d S', XB=%s /", s + 1, r + 1,
                    xb(x + 1.4, x + 2.4, CORRIDOR_Y0 - 0.2, CORRIDOR_Y0 + 0.1, floor, floor + 2.1));
            line(b, "&HOLE ID='Door %d-%d N', XB=%s /", s + 1, r + 1,
                    xb(x + 1.4, x + 2.4, CORRIDOR_Y1 - 0.1, CORRIDOR_Y1 + 0.2, floor, floor + 2.1));
            line(b, "&HOLE ID='Window %d-%d S', XB=%s /", s + 1, r + 1,
                    xb(x + 0.8, x + 3.2, -0.1, WALL + 0.1, floor + 0.9, floor + 2.6));
            line(b, "&HOLE ID='Window %d-%d N', XB=%s /", s + 1, r + 1,
                    xb(x + 0.8, x + 3.2, DEPTH - WALL - 0.1, DEPTH + 0.1, floor + 0.9, floor + 2.6));
            room(b, s, r, x + 0.1, WALL, floor, false);
            room(b, s, r, x + 0.1, CORRIDOR_Y1 + 0.1, floor, true);
        }
        b.append('\n');
    }

    /**
     * One office's furniture; the office spans x0 .. x0 + 3.9 and y0 .. y0 +
     * 10.8 from the floor z up. Desks in two columns from the outer wall;
     * cabinets and a shelf against the partition, clear of the door and the
     * window.
     */
    private void room(StringBuilder b, int s, int r, double x0, double y0, double z, boolean north) {
        String name = (s + 1) + "-" + (r + 1) + (north ? "N" : "S");
        for (int d = 0; d < desksPerRoom; d++) {
            double dx = x0 + (d % 2 == 0 ? 0.2 : 1.8);
            double row = 0.8 + (d / 2) * 2.4;
            double dy = north ? y0 + 10.8 - row - 0.8 : y0 + row;
            double top = z + 0.72;
            line(b, "&OBST ID='Desk %s.%d', XB=%s, SURF_ID='OAK' /", name, d + 1, xb(dx, dx + 1.4, dy, dy + 0.8, top,
                    top + 0.03));
            legs(b, "Desk " + name + "." + (d + 1) + " leg", dx, dy, 1.4, 0.8, z, top);
            double cx = dx + 0.45;
            double cy = north ? dy - 0.65 : dy + 1.0;
            double seat = z + 0.45;
            line(b, "&OBST ID='Chair %s.%d', XB=%s, SURF_ID='FABRIC' /", name, d + 1,
                    xb(cx, cx + 0.45, cy, cy + 0.45, seat, seat + 0.06));
            double by = north ? cy : cy + 0.4;
            line(b, "&OBST ID='Chair %s.%d back', XB=%s, SURF_ID='FABRIC' /", name, d + 1,
                    xb(cx, cx + 0.45, by, by + 0.05, seat + 0.06, seat + 0.5));
            legs(b, "Chair " + name + "." + (d + 1) + " leg", cx, cy, 0.45, 0.45, z, seat);
        }
        double x = x0 + 3.3;
        double y = north ? y0 + 3.0 : y0 + 3.3;
        line(b, "&OBST ID='Cabinet %s.1', XB=%s, SURF_ID='STEEL' /", name, xb(x, x + 0.5, y, y + 0.9, z, z + 1.2));
        line(b, "&OBST ID='Cabinet %s.2', XB=%s, SURF_ID='STEEL' /", name, xb(x, x + 0.5, y + 1.0, y + 1.9, z,
                z + 1.2));
        line(b, "&OBST ID='Shelf %s', XB=%s, SURF_ID='OAK' /", name, xb(x + 0.1, x + 0.5, y + 2.0, y + 3.5, z,
                z + 1.8));
    }

    private static void legs(StringBuilder b, String name, double x, double y, double sx, double sy, double z0,
            double z1) {
        double t = 0.05;
        double[][] at = {{x, y}, {x + sx - t, y}, {x, y + sy - t}, {x + sx - t, y + sy - t}};
        for (int i = 0; i < 4; i++) {
            line(b, "&OBST ID='%s %d', XB=%s, SURF_ID='STEEL' /", name, i + 1,
                    xb(at[i][0], at[i][0] + t, at[i][1], at[i][1] + t, z0, z1));
        }
    }

    private static int cells(double length) {
        return (int) Math.round(length / CELL);
    }

    private static String xb(double... v) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < v.length; i++) {
            if (i > 0) {
                b.append(',');
            }
            b.append(String.format(Locale.ROOT, "%.2f", v[i]));
        }
        return b.toString();
    }

    private static String xyz(double x, double y, double z) {
        return xb(x, y, z);
    }

    private static void line(StringBuilder b, String format, Object... args) {
        b.append(String.format(Locale.ROOT, format, args)).append('\n');
    }
}
