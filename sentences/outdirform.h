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
/// trailing separator) in the calling screen's Edit_OutFile, writes VoiceOut/OutPath and
/// hands the folder to the screen. Modal, short-lived; UI thread only.
class OutDirForm : public QDialog
{
    Q_OBJECT
public:
    /// editOutFile: the calling screen's Edit_OutFile (start path and where the choice
    /// shows); store: how the screen keeps its new output root.
    OutDirForm(AppContext &ctx, QLineEdit *editOutFile, std::function<void(const QString &)> store,
        QWidget *parent = nullptr);

    /// Centres the dialog over `area` and runs it modally.
    int showCentredOn(QWidget *area);

    /// Prepares the dialog as it appears: clears BiZhi and selects the start path.
    void prepare();
    /// The selected folder's path; empty when the selection is not a folder.
    QString selectedFolder() const;
    /// Selects a path in the tree (tests, and "新建..." for the new folder).
    void selectPath(const QString &path);

    void sBitBtn1Click();
    void sBitBtn3Click();

    QLabel *sLabel1 = nullptr;
    QTreeView *ShellTreeView1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sBitBtn3 = nullptr;
    /// Set by any change of the tree's selection: confirming the start path unchanged does nothing.
    bool BiZhi = false;

private:
    AppContext &m_ctx;
    QLineEdit *m_editOutFile;
    std::function<void(const QString &)> m_store;
    QFileSystemModel *m_model = nullptr;
};
