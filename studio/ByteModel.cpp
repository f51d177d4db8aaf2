/*
 * Serves a byte array to a Qt table view as a hex grid and paints its cells from cached text
 * layouts. A flat address becomes row address / kColumns and column address % kColumns, and data()
 * turns the pair back into the address. SetBytes and Mark change the shared state and emit the
 * signals that make a view ask again. The delegate reads the model through roles: Qt::UserRole
 * gives the raw value, and a valid Qt::BackgroundRole tells it that the cell is marked.
 */
#include "studio/ByteModel.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>

TByteModel::TByteModel(QObject* parent)
    : QAbstractTableModel(parent), font_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {}

void TByteModel::SetBytes(std::vector<std::uint8_t> bytes) {
    if (bytes.size() == bytes_.size()) {
        // The same shape: only the values change, and the view keeps its place.
        bytes_ = std::move(bytes);
        // With no bytes there are no rows, and index(0, 0) would be invalid. The mark stays on
        // this path, since its address still lies inside an array of the same size.
        if (!bytes_.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1), {Qt::DisplayRole});
        return;
    }
    beginResetModel();
    bytes_ = std::move(bytes);
    // The marked address may lie beyond the new array, so the mark goes with the reset.
    marked_ = -1;
    endResetModel();
}

void TByteModel::Mark(long long address) {
    if (address >= static_cast<long long>(bytes_.size())) address = -1;
    const long long before = marked_;
    marked_ = address;
    // The cell that loses the mark and the one that gains it both repaint. marked_ is already set,
    // because a directly connected slot may call data() during the emit.
    for (const long long changed : {before, address})
        if (changed >= 0) emit dataChanged(IndexOf(changed), IndexOf(changed));
}

QModelIndex TByteModel::IndexOf(long long address) const {
    if (address < 0) return {};
    return index(static_cast<int>(address / kColumns), static_cast<int>(address % kColumns));
}

int TByteModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // Rounds up so that a part-filled last row counts: 17 bytes give (17 + 15) / 16 = 2 rows.
    return static_cast<int>((bytes_.size() + kColumns - 1) / kColumns);
}

int TByteModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TByteModel::data(const QModelIndex& index, int role) const {
    const long long address = static_cast<long long>(index.row()) * kColumns + index.column();
    // The last row may be short: with 17 bytes, row 1 column 1 is address 17, a cell of the table
    // without a byte.
    if (!index.isValid() || address >= static_cast<long long>(bytes_.size())) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("%1")
                .arg(bytes_[static_cast<std::size_t>(address)], 2, 16, QLatin1Char('0'))
                .toUpper();
        case Qt::UserRole:
            return bytes_[static_cast<std::size_t>(address)];
        case Qt::TextAlignmentRole:
            return Qt::AlignCenter;
        case Qt::BackgroundRole:
            // TByteDelegate::paint takes any valid background as the mark, so an unmarked cell has
            // to return an empty value here.
            if (address == marked_) return QApplication::palette().brush(QPalette::Highlight);
            return {};
        case Qt::ForegroundRole:
            if (address == marked_) return QApplication::palette().brush(QPalette::HighlightedText);
            return {};
        case Qt::FontRole:
            return font_;
        case Qt::AccessibleTextRole:
            return tr("address %1: %2")
                .arg(address, 4, 16, QLatin1Char('0'))
                .arg(bytes_[static_cast<std::size_t>(address)], 2, 16, QLatin1Char('0'));
        default:
            return {};
    }
}

QVariant TByteModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::FontRole) return font_;
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return QStringLiteral("%1").arg(section, 0, 16).toUpper();
    return QStringLiteral("%1")
        .arg(static_cast<long long>(section) * kColumns, 4, 16, QLatin1Char('0'))
        .toUpper();
}

TByteDelegate::TByteDelegate(const QFont& font, QObject* parent)
    : QStyledItemDelegate(parent), font_(font), texts_(256) {}

void TByteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const QVariant value = index.data(Qt::UserRole);
    if (!value.isValid()) return;
    const bool marked = index.data(Qt::BackgroundRole).isValid();
    const QPalette& palette = option.palette;
    if (marked) painter->fillRect(option.rect, palette.brush(QPalette::Highlight));
    painter->setFont(font_);
    painter->setPen(palette.color(marked ? QPalette::HighlightedText : QPalette::Text));
    // Laid out the first time the value shows: most memories hold only a few.
    std::optional<QStaticText>& cached = texts_[static_cast<std::size_t>(value.toInt() & 0xFF)];
    if (!cached) {
        cached.emplace(QStringLiteral("%1").arg(value.toInt(), 2, 16, QLatin1Char('0')).toUpper());
        cached->setTextFormat(Qt::PlainText);
        // Does the layout work now for an untransformed painter and this font, so later paints can
        // reuse it.
        cached->prepare(QTransform(), font_);
    }
    const QStaticText& text = *cached;
    const QSizeF size = text.size();
    painter->drawStaticText(QPointF(option.rect.x() + (option.rect.width() - size.width()) / 2,
                                    option.rect.y() + (option.rect.height() - size.height()) / 2),
                            text);
}
