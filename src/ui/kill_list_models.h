// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

#include "slots.h"
#include "tally_store.h"

namespace brennock::ui {

// The value a list sorts by: the name's text, or the kills as a number.
inline constexpr int kSortRole = Qt::UserRole;

inline constexpr int kNameColumn = 0;
inline constexpr int kKillsColumn = 1;

// Rows of names and kills, read from the tables whenever they are shown. The model keeps only
// which slots are listed; a refill lists them again after the tables changed.
class KillListModel : public QAbstractTableModel {
  public:
    KillListModel(const TallyStore& store, QString nameHeading, QObject* parent);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

  protected:
    [[nodiscard]] const TallyStore& store() const { return store_; }
    // The row of a valid index of this model, or -1.
    [[nodiscard]] int RowOf(const QModelIndex& index) const;

  private:
    [[nodiscard]] virtual int RowTotal() const = 0;
    [[nodiscard]] virtual const std::string& NameAt(int row) const = 0;
    [[nodiscard]] virtual std::int64_t KillsAt(int row) const = 0;

    const TallyStore& store_;
    QString nameHeading_;
};

// Every named character with its total, in slot order.
class CharacterListModel final : public KillListModel {
  public:
    CharacterListModel(const TallyStore& store, QObject* parent);

    void Refill();
    // The character a row shows; none for an index that is no row.
    [[nodiscard]] CharacterSlot CharacterSlotAt(const QModelIndex& index) const;

  private:
    [[nodiscard]] int RowTotal() const override;
    [[nodiscard]] const std::string& NameAt(int row) const override;
    [[nodiscard]] std::int64_t KillsAt(int row) const override;

    std::vector<CharacterSlot> rows_;
};

// The monster types one character has killed, with its kills of each, in slot order.
class MonsterListModel final : public KillListModel {
  public:
    MonsterListModel(const TallyStore& store, QObject* parent);

    // Lists the character's kills; no character lists nothing.
    void Refill(CharacterSlot character);
    // Whose kills are listed.
    [[nodiscard]] CharacterSlot character() const { return character_; }
    // The monster type a row shows; none for an index that is no row.
    [[nodiscard]] MonsterSlot MonsterSlotAt(const QModelIndex& index) const;

  private:
    [[nodiscard]] int RowTotal() const override;
    [[nodiscard]] const std::string& NameAt(int row) const override;
    [[nodiscard]] std::int64_t KillsAt(int row) const override;

    CharacterSlot character_;
    std::vector<MonsterSlot> rows_;
};

// Every named monster type with the kills of all characters of it, in slot order.
class MonsterTypeListModel final : public KillListModel {
  public:
    MonsterTypeListModel(const TallyStore& store, QObject* parent);

    void Refill();
    // The monster type a row shows; none for an index that is no row.
    [[nodiscard]] MonsterSlot MonsterSlotAt(const QModelIndex& index) const;

  private:
    [[nodiscard]] int RowTotal() const override;
    [[nodiscard]] const std::string& NameAt(int row) const override;
    [[nodiscard]] std::int64_t KillsAt(int row) const override;

    std::vector<MonsterSlot> rows_;
};

}  // namespace brennock::ui
