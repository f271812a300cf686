/*
 * Turns parent-keyed rows into a depth-first list in which each node follows its parent. First the
 * keys are indexed and each row's parent row is found. Then rings in the ancestry are broken, and
 * the children are grouped per row. A recursive walk from each root appends the nodes, recording
 * each parent's position in the result.
 */
#include "doctree.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace DocTree {

QList<Node> build(const QList<Row> &rows)
{
    QHash<QString, int> byKey;
    // With duplicate keys, the first row holding a key is the one children attach to.
    for (int i = 0; i < rows.size(); ++i) {
        if (!byKey.contains(rows[i].key))
            byKey.insert(rows[i].key, i);
    }
    // The row index of each row's parent, -1 for top-level rows.
    QList<int> parentOf(rows.size(), -1);
    for (int i = 0; i < rows.size(); ++i) {
        const auto it = byKey.constFind(rows[i].parent);
        if (!rows[i].parent.isEmpty() && it != byKey.constEnd() && *it != i)
            parentOf[i] = *it;
    }
    for (int i = 0; i < rows.size(); ++i) {
        // Walks up the ancestry, and a revisited row makes row i top-level. With A under B and B
        // under A, A's walk returns to A, so A becomes a root; B's walk then stops at A, and B
        // stays A's child.
        QSet<int> seen { i };
        for (int p = parentOf[i]; p >= 0; p = parentOf[p]) {
            if (seen.contains(p)) {
                parentOf[i] = -1;
                break;
            }
            seen.insert(p);
        }
    }
    QList<QList<int>> children(rows.size());
    QList<int> roots;
    for (int i = 0; i < rows.size(); ++i)
        (parentOf[i] < 0 ? roots : children[parentOf[i]]).append(i);

    QList<Node> nodes;
    nodes.reserve(rows.size());
    // The recursion goes as deep as the tree.
    std::function<void(int, int, int)> add = [&](int row, int parentNode, int level) {
        nodes.append({ rows[row].key, rows[row].text, parentNode, level });
        const int self = int(nodes.size()) - 1;
        for (int child : children[row])
            add(child, self, level + 1);
    };
    for (int r : roots)
        add(r, -1, 0);
    return nodes;
}

} // namespace DocTree
