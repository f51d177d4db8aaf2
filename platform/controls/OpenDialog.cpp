#include "platform/controls/OpenDialog.h"

#include <algorithm>
#include <array>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "platform/controls/DisplayText.h"
#include "platform/controls/ScreenPlacement.h"

namespace {

// The columns of the dialog's file list.
enum : int { kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };

// The dialog's list writes sizes and dates in the system's locale whatever the language of its
// labels; here they follow the application's locale (the window's language), as the types of the
// files do. A folder's type has no translation of its own, so it takes the dialog's word for one.
class TLocalisedColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case kSizeColumn:
                return files->isDir(source) ? QString() : SizeText(files->size(source));
            case kTypeColumn:
                if (files->isDir(source))
                    return QCoreApplication::translate("QFileDialog", "Folder");
                break;
            case kDateColumn:
                return DateText(files->lastModified(source));
            default:
                break;
        }
        return QIdentityProxyModel::data(index, role);
    }

    static QString SizeText(qint64 bytes) { return QLocale().formattedDataSize(bytes); }
    static QString DateText(const QDateTime& time) {
        return QLocale().toString(time, QLocale::ShortFormat);
    }
};

// The name column gets what the others leave, but never less than room for this many letters.
constexpr int kNameLetters = 32;

int NameWidth(const QTreeView& view) {
    return kNameLetters * QFontMetrics(view.font()).averageCharWidth();
}

// Wide enough for the longest text of each column: the heading, the widest size and date the
// locale writes, the types of the pictures the window opens, and once the folder is read whatever
// its files show. The name column takes the rest.
void WidenColumns(QTreeView& view) {
    QHeaderView& header = *view.header();
    header.setStretchLastSection(false);
    header.setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header.setMinimumSectionSize(std::max(header.minimumSectionSize(), NameWidth(view) / 2));
    const QFontMetrics metrics(view.font());
    const int padding =
        2 * view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) +
        metrics.horizontalAdvance(QLatin1Char('M'));
    const auto widest = [&](const QStringList& texts) {
        int width = 0;
        for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
        return width + padding;
    };
    QStringList types;
    for (const char* type : {"image/bmp", "image/vnd.microsoft.icon", "image/emf", "image/wmf"})
        types.push_back(QMimeDatabase().mimeTypeForName(QString::fromLatin1(type)).comment());
    const std::array<std::pair<int, QStringList>, 3> samples = {{
        {kSizeColumn,
         {TLocalisedColumns::SizeText(1023), TLocalisedColumns::SizeText(1023LL << 30)}},
        {kTypeColumn, types},
        {kDateColumn, {TLocalisedColumns::DateText(QDateTime(QDate(2088, 12, 28), QTime(20, 48)))}},
    }};
    for (const auto& [column, texts] : samples)
        header.resizeSection(column, std::max(header.sectionSizeHint(column), widest(texts)));
}

void WidenColumnsToContents(QTreeView& view) {
    QHeaderView& header = *view.header();
    // The tree's measure of its rows, which it keeps to itself.
    const QAbstractItemView& rows = view;
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
        header.resizeSection(column,
                             std::max(header.sectionSize(column), rows.sizeHintForColumn(column)));
}

// Makes the dialog wide enough to show every column of its list at its width, and the names at
// their least, as it shows, once its layout has given the list its width; fitting it onto the
// screen comes after.
class TWideEnoughForColumns : public QObject {
public:
    explicit TWideEnoughForColumns(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &dialog_ || event->type() != QEvent::Show) return false;
        if (const auto* view = dialog_.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            const QHeaderView& header = *view->header();
            const int missing = header.length() - header.sectionSize(kNameColumn) +
                                NameWidth(*view) - view->viewport()->width();
            if (missing > 0) dialog_.resize(dialog_.width() + missing, dialog_.height());
        }
        return false;
    }

private:
    QFileDialog& dialog_;
};

}  // namespace

TOpenDialog::TOpenDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool TOpenDialog::Execute() {
    std::optional<std::string> chosen = chooser_(owner_, fileName_);
    if (!chosen) return false;
    fileName_ = std::move(*chosen);
    return true;
}

std::optional<std::string> TOpenDialog::RunFileDialog(QWidget* owner, const std::string& fileName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // one file, existing or not
    dialog.setWindowModality(Qt::ApplicationModal);
    // A desktop's own dialog would speak the desktop's language instead of the window's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale());
    auto* columns = new TLocalisedColumns(&dialog);
    dialog.setProxyModel(columns);
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        WidenColumns(*view);
        if (auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel()))
            QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [view] {
                // The rows of the folder arrive just after it is read.
                QTimer::singleShot(0, view, [view] { WidenColumnsToContents(*view); });
            });
    }
    KeepOnScreen(dialog);
    new TWideEnoughForColumns(dialog);  // before the keeper: the last filter installed runs first
    if (!fileName.empty()) dialog.selectFile(DecodePath(fileName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return EncodePath(files.first());
}
