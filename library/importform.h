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
class ImportForm : public QDialog
{
    Q_OBJECT
public:
    /// An empty group makes the unit dialog.
    ImportForm(AppContext &ctx, CourseKind kind, const QString &unit, const QString &group,
        const QString &objectName, QWidget *parent);
    ~ImportForm() override;

    bool intoUnit() const { return m_group.isEmpty(); }
    /// What the last import did.
    const std::optional<ImportSummary> &summary() const { return m_summary; }
    const SheetData &sheet() const { return m_sheet; }
    BalloonTip *balloon() const { return m_balloon; }
    QLabel *footer() const { return m_footer; }

    // Handlers, public so that tests drive them as clicks do.
    void FormShow();
    void sBitBtn1Click();
    void sComboBox1Change();
    void sBitBtn2Click();
    /// Reads sheet s of file f into the preview and fills the choosers.
    void loadSheet(const QString &f, int s);

    QLineEdit *sEdit1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QComboBox *sComboBox1 = nullptr;
    QLabel *sLabel4 = nullptr;
    QSpinBox *sDecimalSpinEdit1 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QComboBox *sComboBox2 = nullptr;
    QComboBox *sComboBox3 = nullptr;
    QComboBox *sComboBox4 = nullptr; ///< word dialogs only
    QTableView *sDBGrid1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sBitBtn3 = nullptr;
    QWidget *sPanel6 = nullptr;
    QProgressBar *sProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildUi();
    /// Empties the sheet list, the preview and the column choosers (each with its empty entry).
    void clearPreview();
    void warnAt(QWidget *anchor, const QString &text, bool besideButton);
    QComboBox *meaningChooser() const;

    AppContext &m_ctx;
    CourseKind m_kind;
    QString m_unit;
    QString m_group;
    SheetData m_sheet;
    SheetPreviewModel *m_preview = nullptr;
    QLabel *m_footer = nullptr;
    BalloonTip *m_balloon = nullptr;
    std::optional<ImportSummary> m_summary;
    bool m_importing = false;
    bool m_loading = false;
};
