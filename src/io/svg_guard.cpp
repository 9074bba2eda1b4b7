// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/svg_guard.hpp"

#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <string>

#include "io/import_error.hpp"

namespace karvento {

namespace {

// Both limits go into the message as text. Because the function is [[noreturn]], a caller can
// write it as a plain statement with no return after it.
[[noreturn]] void TooComplex()
{
    throw ImportError(MessageId::ImportSvgTooComplex, {std::to_string(kSvgElementLimit), std::to_string(kSvgDepthLimit)});
}

// Elements are numbered by the order of their start tags. children[i] holds the direct children of
// element i in document order, and target runs parallel to it.
struct Tree {
    std::vector<std::vector<int>> children;
    std::vector<int> target;  // the element a <use> refers to, −1 for none
};

// One pass keeps a stack of the open elements' numbers. References are resolved only after the
// whole document is read, so a <use> may refer to an element that comes later.
Tree ReadTree(const QByteArray& bytes)
{
    Tree tree;
    QHash<QString, int> ids;
    std::vector<QString> refs;
    std::vector<int> open;
    QXmlStreamReader in(bytes);
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty()) open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        // The check comes before the push, so at most kSvgDepthLimit elements are ever open at
        // once.
        if (open.size() >= static_cast<std::size_t>(kSvgDepthLimit)) TooComplex();
        const int index = static_cast<int>(tree.children.size());
        tree.children.emplace_back();
        if (!open.empty()) tree.children[static_cast<std::size_t>(open.back())].push_back(index);
        open.push_back(index);
        const QXmlStreamAttributes a = in.attributes();
        const QString id = a.value(QLatin1StringView("id")).toString();
        // When an id appears twice, the first element that carries it keeps it.
        if (!id.isEmpty() && !ids.contains(id)) ids.insert(id, index);
        QString ref;
        // The attribute is matched by its local name, so both href and xlink:href count. If
        // several match, the last one wins.
        if (in.name() == u"use")
            for (const QXmlStreamAttribute& at : a)
                if (at.name() == u"href" && at.value().trimmed().startsWith(u'#')) ref = at.value().trimmed().sliced(1).toString();
        refs.push_back(ref);
    }
    if (in.hasError()) throw ImportError(MessageId::ImportSvgUnreadable);
    tree.target.assign(refs.size(), -1);
    for (std::size_t e = 0; e < refs.size(); ++e)
        if (!refs[e].isEmpty()) tree.target[e] = ids.value(refs[e], -1);
    return tree;
}

// Counts what each element draws, depth first; a reference that reaches
// an element being counted closes a circle: the innermost <use> on the way
// is cut.
class Counter {
public:
    // drawn_ caches each element's count, so an element that many references reach is walked only
    // once.
    explicit Counter(const Tree& tree) : tree_(tree), drawn_(tree.children.size(), kUnknown), cut(tree.children.size(), false) {}

    // The count is 1 for the element, plus its children, plus its target unless the <use> is cut.
    // Example: a group with two leaf children counts 3, and a <use> of that group counts 1 + 3 =
    // 4.
    std::size_t Drawn(int e)
    {
        const auto k = static_cast<std::size_t>(e);
        if (drawn_[k] == kVisiting) {
            if (!uses_.empty()) cut[static_cast<std::size_t>(uses_.back())] = true;
            return 0;
        }
        if (drawn_[k] != kUnknown) return drawn_[k];
        // depth_ counts nested calls through both children and references.
        if (++depth_ > kSvgDepthLimit) TooComplex();
        drawn_[k] = kVisiting;
        std::size_t total = 1;
        for (int c : tree_.children[k]) total = Add(total, Drawn(c));
        if (const int t = tree_.target[k]; t >= 0) {
            uses_.push_back(e);
            const std::size_t more = Drawn(t);
            uses_.pop_back();
            // cut[k] is read after the target's walk because that walk may itself set it.
            if (!cut[k]) total = Add(total, more);
        }
        drawn_[k] = total;
        --depth_;
        return total;
    }

    std::vector<bool> cut;

private:
    // Both sentinels sit far above the element limit, so no real count can equal either.
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1), kVisiting = static_cast<std::size_t>(-2);

    static std::size_t Add(std::size_t a, std::size_t b)
    {
        // Both terms are at most the limit, so the sum cannot overflow std::size_t.
        if (a + b > kSvgElementLimit) TooComplex();
        return a + b;
    }

    const Tree& tree_;
    std::vector<std::size_t> drawn_;
    std::vector<int> uses_;
    int depth_ = 0;
};

}  // namespace

std::vector<bool> CheckSvgStructure(const QByteArray& bytes)
{
    const Tree tree = ReadTree(bytes);
    Counter counter(tree);
    // Every element is counted, including those no reference reaches. Elements already counted
    // return at once from the cache.
    for (std::size_t e = 0; e < tree.children.size(); ++e) counter.Drawn(static_cast<int>(e));
    return counter.cut;
}

bool RefersOutside(QStringView name, QStringView value)
{
    if (name == u"href") {
        const QStringView v = value.trimmed();
        // An empty href counts as inside the document.
        return !v.isEmpty() && !v.startsWith(u'#');
    }
    // Every url( is checked, in any letter case. For example, "fill:url(#g);filter:url(a.svg#f)"
    // is reported through its second url.
    for (qsizetype at = value.indexOf(u"url(", 0, Qt::CaseInsensitive); at >= 0;
         at = value.indexOf(u"url(", at + 4, Qt::CaseInsensitive)) {
        QStringView rest = value.sliced(at + 4).trimmed();
        while (!rest.isEmpty() && (rest.front() == u'"' || rest.front() == u'\'')) rest = rest.sliced(1).trimmed();
        if (!rest.startsWith(u'#')) return true;
    }
    return false;
}

}  // namespace karvento
