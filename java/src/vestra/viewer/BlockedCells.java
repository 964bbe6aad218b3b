package vestra.viewer;

import java.util.List;
import vestra.fds.Box;
import vestra.fds.Mesh;
import vestra.fds.Obstruction;

/**
 * The cells of a mesh that obstructions block, as FDS grids them: each face
 * of an obstruction moves to the nearest grid line, and the cells between
 * the moved faces are solid. An obstruction that is thinner than half a
 * cell on some axis blocks no cell (FDS keeps it as a thin face); one that
 * lies outside the mesh blocks none of its cells. The mesh's grid is
 * uniform: IJK cells over its box.
 */
public final class BlockedCells {
    /**
     * The blocked cells as i, j, k triples, in order of k, then j, then i,
     * and for each the index (in the list given) of the last obstruction
     * that blocks it.
     */
    public record Cells(int[] ijk, int[] owner) {
        public int count() {
            return owner.length;
        }
    }

    private BlockedCells() {
    }

    public static Cells of(Mesh mesh, List<Obstruction> obstructions) {
        int ni = mesh.i();
        int nj = mesh.j();
        int nk = mesh.k();
        int[] n = {ni, nj, nk};
        int[] owner = new int[Math.multiplyExact(Math.multiplyExact(ni, nj), nk)];
        int[] lo = new int[3];
        int[] hi = new int[3];
        int blocked = 0;
        for (int index = 0; index < obstructions.size(); index++) {
            Box b = obstructions.get(index).box();
            boolean empty = false;
            for (int a = 0; a < 3 && !empty; a++) {
                lo[a] = snap(b.min(a), mesh.box(), a, n[a]);
                hi[a] = snap(b.max(a), mesh.box(), a, n[a]);
                empty = hi[a] <= lo[a];
            }
            if (empty) {
                continue;
            }
            for (int k = lo[2]; k < hi[2]; k++) {
                for (int j = lo[1]; j < hi[1]; j++) {
                    int row = (k * nj + j) * ni;
                    for (int i = lo[0]; i < hi[0]; i++) {
                        if (owner[row + i] == 0) {
                            blocked++;
                        }
                        owner[row + i] = index + 1;
                    }
                }
            }
        }
        int[] ijk = new int[3 * blocked];
        int[] owners = new int[blocked];
        int c = 0;
        for (int cell = 0; cell < owner.length; cell++) {
            if (owner[cell] != 0) {
                ijk[3 * c] = cell % ni;
                ijk[3 * c + 1] = cell / ni % nj;
                ijk[3 * c + 2] = cell / (ni * nj);
                owners[c++] = owner[cell] - 1;
            }
        }
        return new Cells(ijk, owners);
    }

    /** The grid line nearest to a coordinate, clamped to the mesh: 0 to n. */
    static int snap(double v, Box mesh, int axis, int n) {
        double t = (v - mesh.min(axis)) / (mesh.max(axis) - mesh.min(axis)) * n;
        return (int) Math.max(0, Math.min(n, Math.floor(t + 0.5)));
    }

    /** The n + 1 grid coordinates of a mesh along an axis. */
    public static double[] gridLines(Mesh mesh, int axis) {
        int n = axis == 0 ? mesh.i() : axis == 1 ? mesh.j() : mesh.k();
        double lo = mesh.box().min(axis);
        double hi = mesh.box().max(axis);
        double[] lines = new double[n + 1];
        for (int i = 0; i <= n; i++) {
            lines[i] = i == n ? hi : lo + (hi - lo) * i / n;
        }
        return lines;
    }
}
