#pragma once

#include "spreadsheetreader.h"
#include "userlibrary.h"

#include <QDialog>

#include <optional>

class AppContext;
class BalloonTip;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class SheetPreviewModel;

/// A modal dialog that fills a user library from a spreadsheet: file and sheet, a preview
/// of the sheet's cells (fields A1 … An), the column choosers, and the import into a unit
/// (groups made by number) or into one group, in one transaction. Accepted when rows were
/// imported, so that the library screen reloads. UI thread only.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    /// An empty group makes the unit dialog.
    ImportDialog(AppContext &ctx, CourseKind kind, const QString &unit, const QString &group,
        const QString &objectName, QWidget *parent);
    ~ImportDialog() override;

    bool intoUnit() const { return m_group.isEmpty(); }
    /// What the last import did.
    const std::optional<ImportSummary> &summary() const { return m_summary; }
    const SheetData &sheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildUi();
    /// Empties the file, the preview and the progress, as each time the dialog shows.
    void resetForm();
    /// "选择...": the file dialog, then the file's first sheet.
    void chooseFile();
    /// Another sheet of the same file.
    void onSheetChosen();
    /// "导 入": the checks in order, then the import in one transaction.
    void importSheet();
    /// Reads sheet s of file f into the preview and fills the choosers.
    void loadSheet(const QString &f, int s);
    /// Empties the sheet list, the preview and the column choosers (each with its empty entry).
    void clearPreview();
    void warnAt(QWidget *anchor, const QString &text, bool besideButton);

    AppContext &m_ctx;
    CourseKind m_kind;
    QString m_unit;
    QString m_group;
    QLineEdit *m_fileEdit = nullptr;
    QPushButton *m_chooseFileButton = nullptr;
    QComboBox *m_sheetBox = nullptr;
    QSpinBox *m_perGroupSpin = nullptr; ///< unit dialogs only
    QCheckBox *m_skipFirstRowBox = nullptr;
    QComboBox *m_russianColumnBox = nullptr;
    QComboBox *m_partOfSpeechColumnBox = nullptr; ///< word dialogs only
    QComboBox *m_meaningColumnBox = nullptr;
    QTableView *m_previewGrid = nullptr;
    QLabel *m_previewFooter = nullptr;
    QWidget *m_progressPanel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    SheetData m_sheet;
    SheetPreviewModel *m_preview = nullptr;
    BalloonTip *m_balloon = nullptr;
    std::optional<ImportSummary> m_summary;
    bool m_importing = false;
    bool m_loading = false;
};
