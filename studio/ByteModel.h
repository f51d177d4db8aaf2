#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

// A memory's bytes in hex, sixteen to a row, each row headed by its first address; one byte can be
// marked (the one that holds the hovered panel pixel).
class TByteModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 16;

    explicit TByteModel(QObject* parent = nullptr);

    void SetBytes(std::vector<std::uint8_t> bytes);
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Marks the byte at `address`, or none for a negative one.
    void Mark(long long address);
    long long Marked() const { return marked_; }
    const QFont& Font() const { return font_; }
    QModelIndex IndexOf(long long address) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<std::uint8_t> bytes_;
    long long marked_ = -1;
    QFont font_;  // asked for by every cell as it paints
};

// Paints a byte cell from one of 256 laid-out texts: a view of hundreds of cells would otherwise
// shape each one's two letters anew at every paint.
class TByteDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TByteDelegate(const QFont& font, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QFont font_;
    mutable std::vector<std::optional<QStaticText>> texts_;
};
