#pragma once

#include <QList>
#include <QString>

/// The table of contents of a document reader, built from the rows of a tree table (a
/// key, the parent's key and the text shown). Pure; any thread.
namespace DocTree {

struct Row
{
    QString key;
    QString parent;
    QString text;
};

struct Node
{
    QString key;
    QString text;
    int parent = -1; ///< index of the parent node in the result; -1 for a top-level node
    int level = 0; ///< 0 for top-level nodes
};

/// Every row once, each after its parent, siblings in table order. A row whose parent is
/// empty or names no row is top-level; so is a row whose ancestry runs in a circle, so that
/// damaged data still shows every topic.
QList<Node> build(const QList<Row> &rows);

} // namespace DocTree
