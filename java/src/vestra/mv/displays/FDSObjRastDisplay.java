package vestra.mv.displays;

import java.util.ArrayList;
import java.util.List;
import morvane.io.nativexfer.CommandWriter;

/**
 * The Java side of a display of mesh cells (blocked cells, result rasters).
 * Cells are collected in mesh groups, each on one grid display, in blocks
 * that share a material and a texture origin, and sent whole by
 * {@link #send}.
 */
public final class FDSObjRastDisplay {
    public static final String CLASS = "vestra.mv.displays.FDSObjRastDisplay";

    /** Cells that share a material display (0 for none) and a texture origin. */
    public static final class Block {
        final int material;
        final float[] origin;
        final int[] cells;

        Block(int material, float[] origin, int[] cells) {
            if (cells.length % 3 != 0) {
                throw new IllegalArgumentException("cells are i, j, k triples");
            }
            this.material = material;
            this.origin = origin;
            this.cells = cells;
        }
    }

    /** The cells of one mesh. */
    public static final class Group {
        final int grid;
        final List<Block> blocks = new ArrayList<>();

        Group(int grid) {
            this.grid = grid;
        }

        /** Adds a block of cells given as i, j, k triples. */
        public Group block(int material, float[] origin, int... cells) {
            blocks.add(new Block(material, origin, cells));
            return this;
        }
    }

    private final CommandWriter w;
    public final int id;
    private final List<Group> groups = new ArrayList<>();

    public FDSObjRastDisplay(CommandWriter writer, int id) {
        this.w = writer;
        this.id = id;
        w.create(CLASS, id);
    }

    /** Starts the cells of the mesh shown by grid display {@code grid}. */
    public Group group(int grid) {
        Group g = new Group(grid);
        groups.add(g);
        return g;
    }

    /**
     * Sends the cells collected and forgets them on this side. A null colour
     * leaves each block its material's. The last block of each group goes as
     * the group's extra block.
     */
    public void send(boolean selected, boolean shown, float[] rgba) {
        int total = 0;
        for (Group g : groups) {
            for (Block b : g.blocks) {
                total += b.cells.length / 3;
            }
        }
        w.beginUpdate(id).putBoolean(true).putInt(total);
        if (total > 0) {
            w.putBoolean(selected).putBoolean(shown).putBoolean(rgba != null);
            if (rgba != null) {
                for (float v : rgba) {
                    w.putFloat(v);
                }
            }
            w.putInt(groups.size());
            for (Group g : groups) {
                int inList = Math.max(0, g.blocks.size() - 1);
                w.putRef(g.grid).putInt(inList);
                for (int i = 0; i < g.blocks.size(); i++) {
                    if (i == inList) {
                        w.putBoolean(true);
                    }
                    Block b = g.blocks.get(i);
                    w.putRef(b.material).putFloat(b.origin[0]).putFloat(b.origin[1]).putFloat(b.origin[2]);
                    w.putInt(b.cells.length / 3);
                    for (int c : b.cells) {
                        w.putInt(c);
                    }
                }
                if (g.blocks.isEmpty()) {
                    w.putBoolean(false);
                }
            }
        }
        w.end();
        groups.clear();
    }

    /** Empties the display and disables it. */
    public void sendDisabled() {
        w.beginUpdate(id).putBoolean(false).end();
        groups.clear();
    }

    public void setSelected(boolean selected) {
        w.beginCall(CLASS, id, 0).putBoolean(selected).end();
    }

    public void setShown(boolean shown) {
        w.beginCall(CLASS, id, 1).putBoolean(shown).end();
    }

    public void setEnabled(boolean enabled) {
        w.beginCall(CLASS, id, 2).putBoolean(enabled).end();
    }
}
