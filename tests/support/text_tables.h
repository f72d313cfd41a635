#pragma once

// The texts of one of the program's text tables: a struct whose members are
// QString and QStringList. The members are read through a structured binding
// of the struct itself, so a text added to a table is read without a change
// here, and a table is never copied into a test.

#include <QString>
#include <QStringList>

#include <cstddef>

namespace testsupport {

namespace table_detail {

// Stands for any member in a brace initialiser: the most of them a table
// takes is its number of members.
struct AnyMember
{
    template <typename T> operator T() const;
};

template <typename Table, typename... Members> constexpr std::size_t memberCount()
{
    if constexpr (requires { Table { Members {}..., AnyMember {} }; })
        return memberCount<Table, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

inline void add(QStringList& texts, const QString& text) { texts << text; }
inline void add(QStringList& texts, const QStringList& list) { texts << list; }

} // namespace table_detail

// clang-format off
#define QV_M1 m1
#define QV_M2 QV_M1, m2
#define QV_M3 QV_M2, m3
#define QV_M4 QV_M3, m4
#define QV_M5 QV_M4, m5
#define QV_M6 QV_M5, m6
#define QV_M7 QV_M6, m7
#define QV_M8 QV_M7, m8
#define QV_M9 QV_M8, m9
#define QV_M10 QV_M9, m10
#define QV_M11 QV_M10, m11
#define QV_M12 QV_M11, m12
#define QV_M13 QV_M12, m13
#define QV_M14 QV_M13, m14
#define QV_M15 QV_M14, m15
#define QV_M16 QV_M15, m16
#define QV_M17 QV_M16, m17
#define QV_M18 QV_M17, m18
#define QV_M19 QV_M18, m19
#define QV_M20 QV_M19, m20
#define QV_M21 QV_M20, m21
#define QV_M22 QV_M21, m22
#define QV_M23 QV_M22, m23
#define QV_M24 QV_M23, m24
#define QV_M25 QV_M24, m25
#define QV_M26 QV_M25, m26
#define QV_M27 QV_M26, m27
#define QV_M28 QV_M27, m28
#define QV_M29 QV_M28, m29
#define QV_M30 QV_M29, m30
#define QV_M31 QV_M30, m31
#define QV_M32 QV_M31, m32
#define QV_M33 QV_M32, m33
#define QV_M34 QV_M33, m34
#define QV_M35 QV_M34, m35
#define QV_M36 QV_M35, m36
#define QV_M37 QV_M36, m37
#define QV_M38 QV_M37, m38
#define QV_M39 QV_M38, m39
#define QV_M40 QV_M39, m40
#define QV_TABLE_MEMBERS(n) \
    else if constexpr (count == n) { const auto& [QV_M##n] = table; add(QV_M##n); }

// Every text of `table`, in member order, the entries of a list in their order.
template <typename Table>
QStringList textsOf(const Table& table)
{
    constexpr std::size_t count = table_detail::memberCount<Table>();
    static_assert(count >= 1 && count <= 40, "a table of 1 to 40 members");
    QStringList texts;
    const auto add = [&texts](const auto&... members) { (table_detail::add(texts, members), ...); };
    if constexpr (false) {}
    QV_TABLE_MEMBERS(1) QV_TABLE_MEMBERS(2) QV_TABLE_MEMBERS(3) QV_TABLE_MEMBERS(4)
    QV_TABLE_MEMBERS(5) QV_TABLE_MEMBERS(6) QV_TABLE_MEMBERS(7) QV_TABLE_MEMBERS(8)
    QV_TABLE_MEMBERS(9) QV_TABLE_MEMBERS(10) QV_TABLE_MEMBERS(11) QV_TABLE_MEMBERS(12)
    QV_TABLE_MEMBERS(13) QV_TABLE_MEMBERS(14) QV_TABLE_MEMBERS(15) QV_TABLE_MEMBERS(16)
    QV_TABLE_MEMBERS(17) QV_TABLE_MEMBERS(18) QV_TABLE_MEMBERS(19) QV_TABLE_MEMBERS(20)
    QV_TABLE_MEMBERS(21) QV_TABLE_MEMBERS(22) QV_TABLE_MEMBERS(23) QV_TABLE_MEMBERS(24)
    QV_TABLE_MEMBERS(25) QV_TABLE_MEMBERS(26) QV_TABLE_MEMBERS(27) QV_TABLE_MEMBERS(28)
    QV_TABLE_MEMBERS(29) QV_TABLE_MEMBERS(30) QV_TABLE_MEMBERS(31) QV_TABLE_MEMBERS(32)
    QV_TABLE_MEMBERS(33) QV_TABLE_MEMBERS(34) QV_TABLE_MEMBERS(35) QV_TABLE_MEMBERS(36)
    QV_TABLE_MEMBERS(37) QV_TABLE_MEMBERS(38) QV_TABLE_MEMBERS(39) QV_TABLE_MEMBERS(40)
    return texts;
}
// clang-format on

#undef QV_TABLE_MEMBERS

} // namespace testsupport
