#pragma once

#include "screen.h"
#include "userlibrary.h"

#include <functional>
#include <memory>
#include <optional>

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
class UserLibraryScreen : public Screen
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

protected:
    UserLibraryScreen(AppContext &ctx, CourseKind kind, const QString &componentName,
        int activityKind, QWidget *parent);

    /// Builds the entry fields into the entry box, above its buttons, and sets m_russian,
    /// m_partOfSpeech (words only) and m_meaning. Called once by finishConstruction().
    virtual void buildEntryFields(QVBoxLayout *box) = 0;

    /// Builds the entry box; the subclass's constructor calls it once.
    void finishConstruction();
    CourseKind kind() const { return m_library.kind().kind; }
    /// The box that holds the entry fields and their buttons.
    QGroupBox *entryBox() const { return m_entryBox; }

    QWidget *m_russian = nullptr; ///< the Russian word's or sentence's field
    QWidget *m_partOfSpeech = nullptr; ///< words only
    QWidget *m_meaning = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class NameCheck { Free, Taken, Unchanged, Failed };

    void buildUi();
    void reloadLesson();
    /// Fills the group list of the selected unit (the groups-load timer's step).
    void loadGroups();
    /// Shows the selected group's items (the items-load timer's step).
    void loadGroupItems();
    /// Reloads the groups of the selected unit, as after an import.
    void reloadGroups();
    void addUnit();
    void renameUnit();
    void deleteUnit();
    void addGroup();
    void renameGroup();
    void deleteGroup();
    void importIntoUnit();
    void importIntoGroup();
    /// Before an import: the question that offers to make the unit (or group) it needs.
    QString importNeedsQuestion(bool unit) const;
    /// True when a unit is selected, after offering to make one when there is none.
    bool offerUnitForImport();
    void startAdding();
    void startEditing();
    void deleteItem();
    void saveEntry();
    void cancelEntry();

    /// Asks for a name until `check` finds it free: an empty answer says `emptyMessage`, a
    /// taken one says so and asks again; nullopt when the learner gave up, the name did not
    /// change or the store could not be asked (reported).
    std::optional<QString> askNewName(const QString &caption, const QString &prompt,
        const QString &emptyMessage, const std::function<NameCheck(const QString &)> &check);
    /// The store's answer whether a name is taken (nullopt: it could not be asked).
    static NameCheck storeAnswer(const std::optional<bool> &taken);
    void resizeColumns();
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

    QWidget *m_gridPanel = nullptr;
    QTableView *m_itemGrid = nullptr;
    QGroupBox *m_unitBox = nullptr;
    QListWidget *m_unitList = nullptr;
    QToolButton *m_deleteUnitButton = nullptr;
    QGroupBox *m_groupBox = nullptr;
    QListWidget *m_groupList = nullptr;
    QToolButton *m_deleteGroupButton = nullptr;
    QGroupBox *m_entryBox = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    /// Loads the groups after the unit changed.
    QTimer *m_groupsLoadTimer = nullptr;
    /// Loads the items after the group changed.
    QTimer *m_itemsLoadTimer = nullptr;

    UserLibrary m_library;
    LibraryItemModel *m_model = nullptr;
    Mode m_mode = Mode::Browsing;
    QString m_editingOriginal;
};
