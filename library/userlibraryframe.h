#pragma once

#include "screen.h"
#include "userlibrary.h"

#include <memory>

class LibraryItemModel;
class QGroupBox;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

/// What the two user library screens share: the unit and group lists with their
/// add/rename/delete cascades, the grid of the selected group, the entry modes (add, edit,
/// delete, save, cancel) with the duplicate question, and the import buttons. The word and
/// sentence screens supply their entry fields. All data goes through UserLibrary on
/// "User_Data". Created by the main window; UI thread only.
class UserLibraryFrame : public Screen
{
    Q_OBJECT
public:
    enum class Mode { Browsing, Adding, Editing };

    void enter() override;
    void closeScreen() override;

    Mode mode() const { return m_mode; }
    QString selectedUnit() const;
    QString selectedGroup() const;
    LibraryItemModel *model() const { return m_model; }
    /// The selected group's items as the grid shows them (row, or -1 when none is current).
    int currentRow() const;

    // Handlers, public so that tests drive the steps a click or a timer does.
    void reloadLesson();
    void Timer2Timer();
    void Timer3Timer();
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();
    void sSpeedButton4Click();
    void sSpeedButton5Click();
    void sSpeedButton6Click();
    void sSpeedButton12Click();
    void sSpeedButton13Click();
    void sBitBtn1Click();
    void sBitBtn2Click();
    void sBitBtn3Click();
    void sBitBtn4Click();
    void sBitBtn5Click();
    /// Reloads the groups of the selected unit, as after an import.
    void reloadGroups();

    QWidget *sPanel1 = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QWidget *sPanel2 = nullptr;
    QGroupBox *sPanel3 = nullptr;
    QListWidget *sListBox1 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QToolButton *sSpeedButton12 = nullptr;
    QGroupBox *sPanel5 = nullptr;
    QListWidget *sListBox2 = nullptr;
    QToolButton *sSpeedButton4 = nullptr;
    QToolButton *sSpeedButton5 = nullptr;
    QToolButton *sSpeedButton6 = nullptr;
    QToolButton *sSpeedButton13 = nullptr;
    QGroupBox *sPanel6 = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sBitBtn3 = nullptr;
    QPushButton *sBitBtn4 = nullptr;
    QPushButton *sBitBtn5 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;

protected:
    UserLibraryFrame(AppContext &ctx, CourseKind kind, const QString &componentName,
        int activityKind, QWidget *parent);

    /// Builds the entry fields into the entry box, above its buttons, and sets m_russian,
    /// m_partOfSpeech (words only) and m_meaning. Called once by finishConstruction().
    virtual void buildEntryFields(QVBoxLayout *box) = 0;

    /// Builds the entry box; the subclass's constructor calls it once.
    void finishConstruction();
    CourseKind kind() const { return m_library.kind().kind; }

    QWidget *m_russian = nullptr; ///< the Russian word's or sentence's field
    QWidget *m_partOfSpeech = nullptr; ///< words only
    QWidget *m_meaning = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resizeColumns();
    void buildUi();
    void setBrowsing(bool browsing);
    void afterScroll();
    void goToRow(int row);
    void loadItems(qlonglong selectId, bool last);
    void reportFailure();
    void rebuildCourseMenu();
    void openImport(bool intoUnit);
    LibraryItem entryItem() const;
    void showInFields(const LibraryItem *item);
    void setFieldsWritable(bool writable);
    QList<QWidget *> fields() const;
    void fillList(QListWidget *list, const QStringList &names, int select);

    UserLibrary m_library;
    LibraryItemModel *m_model = nullptr;
    Mode m_mode = Mode::Browsing;
    QString m_editingOriginal;
};
