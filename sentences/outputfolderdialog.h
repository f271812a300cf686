#pragma once

#include <QDialog>

#include <functional>

class AppContext;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

/// The output folder dialog of the export and read-aloud screens: a tree of the computer's
/// folders, confirm, cancel and "新建...". On confirmation it shows the folder (with a
/// trailing separator) in the calling screen's output folder box, writes VoiceOut/OutPath
/// and hands the folder to the screen. Modal, short-lived; UI thread only.
class OutputFolderDialog : public QDialog
{
    Q_OBJECT
public:
    /// folderEdit: the calling screen's output folder box (start path and where the choice
    /// shows); store: how the screen keeps its new output root.
    OutputFolderDialog(AppContext &ctx, QLineEdit *folderEdit,
        std::function<void(const QString &)> store, QWidget *parent = nullptr);

    /// Centres the dialog over `area` and runs it modally.
    int showCentredOn(QWidget *area);

    /// Prepares the dialog as it appears: forgets any earlier selection change and selects
    /// the start path.
    void prepare();
    /// The selected folder's path; empty when the selection is not a folder.
    QString selectedFolder() const;
    /// Selects a path in the tree (tests, and "新建..." for the new folder).
    void selectPath(const QString &path);
    /// True once the tree's selection changed since prepare(): confirming the start path
    /// unchanged does nothing.
    bool selectionChanged() const { return m_selectionChanged; }
    /// True while the selected folder's name is being edited in the tree (only right after
    /// "新建...").
    bool renaming() const;

private:
    void confirm();
    void createFolder();

    QLabel *m_promptLabel = nullptr;
    QTreeView *m_folderTree = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_newFolderButton = nullptr;
    bool m_selectionChanged = false;

    AppContext &m_ctx;
    QLineEdit *m_folderEdit;
    std::function<void(const QString &)> m_store;
    QFileSystemModel *m_model = nullptr;
};
