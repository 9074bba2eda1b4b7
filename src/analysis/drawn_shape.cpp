// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/drawn_shape.hpp"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

namespace karvento {

namespace {

// Electrodes conduct as well as resistance material; only Iso does not.
bool Conducts(Material m) { return m != Material::Iso; }

// Regions of resistance material joined by sides, and what each touches.
class Regions {
public:
    // Regions are numbered in column-major order of their first cell, and only resistive cells get
    // a label.
    explicit Regions(const Film& film) : film_(film), label_(film.cells.size(), kNone)
    {
        for (int i = 0; i < film.columns; ++i)
            for (int j = 0; j < film.rows; ++j)
                if (IsResistive(film.at(i, j)) && label(i, j) == kNone) Fill(i, j);
    }

    static constexpr int kNone = -1;
    int count() const { return static_cast<int>(touches_.size()); }
    int label(int i, int j) const { return label_[index(i, j)]; }
    // The region touches the electrode by a side.
    bool touches(int region, Material electrode) const
    {
        // region must be a label of this object, from 0 to count() − 1.
        return (touches_[static_cast<std::size_t>(region)] & Bit(electrode)) != 0;
    }
    bool carries(int region) const { return touches(region, Material::Plus) && touches(region, Material::Minus); }

private:
    // Plus and Minus get separate bits, so one mask records both electrodes; every other material
    // adds nothing.
    static unsigned char Bit(Material m) { return m == Material::Plus ? 1 : m == Material::Minus ? 2 : 0; }
    std::size_t index(int i, int j) const
    {
        // Column-major: cell (2, 1) on a 4-row film sits at 2·4 + 1 = 9.
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(film_.rows) + static_cast<std::size_t>(j);
    }

    // Iterative flood over side neighbours only, so touching an electrode counts only by a side,
    // never at a corner.
    void Fill(int i0, int j0)
    {
        const int region = count();
        touches_.push_back(0);
        std::vector<std::pair<int, int>> stack{{i0, j0}};
        // A cell is labelled when it is pushed, not when it is popped, so no cell enters the stack
        // twice.
        label_[index(i0, j0)] = region;
        constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        while (!stack.empty()) {
            const auto [i, j] = stack.back();
            stack.pop_back();
            for (const auto& step : kSteps) {
                const int a = i + step[0], b = j + step[1];
                if (!film_.inside(a, b)) continue;
                const Material m = film_.at(a, b);
                // This runs before the resistive test so that electrode neighbours, which are
                // never pushed, are still recorded.
                touches_.back() |= Bit(m);
                if (!IsResistive(m) || label_[index(a, b)] != kNone) continue;
                label_[index(a, b)] = region;
                stack.emplace_back(a, b);
            }
        }
    }

    const Film& film_;
    std::vector<int> label_;
    std::vector<unsigned char> touches_;
};

// What a corner contact joins, as nodes of a small graph: the regions
// 0 … n − 1, then the two electrodes.
struct ContactGraph {
    // The electrode nodes are count() and count() + 1, after the region nodes.
    int plus = 0, minus = 0;
    std::vector<CornerContact> contacts;
    std::vector<std::pair<int, int>> ends;  // the nodes each contact joins
};

int NodeOf(const Film& film, const Regions& regions, const ContactGraph& graph, CutCell c)
{
    const Material m = film.at(c.x, c.y);
    if (m == Material::Plus) return graph.plus;
    if (m == Material::Minus) return graph.minus;
    return regions.label(c.x, c.y);
}

// Every corner-only contact, in column-major order of its first cell.
ContactGraph FindContacts(const Film& film, const Regions& regions)
{
    ContactGraph graph;
    graph.plus = regions.count();
    graph.minus = regions.count() + 1;
    // A contact is recorded only when a and b conduct and both cells across the corner do not, so
    // they meet at that point alone.
    const auto consider = [&](CutCell a, CutCell b, CutCell c, CutCell d) {
        // a and b diagonal, c and d the other two cells at the corner.
        const Material ma = film.at(a.x, a.y), mb = film.at(b.x, b.y);
        if (!Conducts(ma) || !Conducts(mb) || Conducts(film.at(c.x, c.y)) || Conducts(film.at(d.x, d.y))) return;
        if (IsElectrode(ma) && IsElectrode(mb)) return;  // one electrode (two would be a short circuit)
        graph.contacts.push_back({a, b});
        graph.ends.emplace_back(NodeOf(film, regions, graph, a), NodeOf(film, regions, graph, b));
    };
    // Each pass examines the 2 × 2 block whose upper right cell is (x, y). If (0,0) and (1,1) are
    // resistive and (1,0) and (0,1) are insulator, the pass at x = y = 1 adds the contact {(0,0),
    // (1,1)}.
    for (int x = 1; x < film.columns; ++x) {
        for (int y = 1; y < film.rows; ++y) {
            const CutCell ll{x - 1, y - 1}, lr{x, y - 1}, ul{x - 1, y}, ur{x, y};
            // The argument order keeps a before b in column-major order: ul lies in column x − 1
            // and lr in column x.
            consider(ul, lr, ll, ur);
            consider(ll, ur, lr, ul);
        }
    }
    return graph;
}

// A contact on a path between the electrodes through regions (joined to an
// electrode by a side) and contacts, the one nearest the positive electrode.
std::optional<CornerContact> ContactOnAPath(const Regions& regions, const ContactGraph& graph)
{
    const int nodes = regions.count() + 2;
    // A side join between a region and an electrode gets −1 for its contact; a contact edge
    // carries that contact's index.
    std::vector<std::vector<std::pair<int, int>>> edges(static_cast<std::size_t>(nodes));  // (node, contact or −1)
    for (int r = 0; r < regions.count(); ++r) {
        for (const auto& [electrode, node] : {std::pair{Material::Plus, graph.plus}, std::pair{Material::Minus, graph.minus}}) {
            if (!regions.touches(r, electrode)) continue;
            edges[static_cast<std::size_t>(r)].emplace_back(node, -1);
            edges[static_cast<std::size_t>(node)].emplace_back(r, -1);
        }
    }
    for (std::size_t k = 0; k < graph.contacts.size(); ++k) {
        const auto [a, b] = graph.ends[k];
        edges[static_cast<std::size_t>(a)].emplace_back(b, static_cast<int>(k));
        edges[static_cast<std::size_t>(b)].emplace_back(a, static_cast<int>(k));
    }
    // Breadth first from the positive electrode, remembering how each node
    // was reached.
    std::vector<std::pair<int, int>> reached_by(static_cast<std::size_t>(nodes), {-2, -1});  // (node, contact)
    std::deque<int> queue{graph.plus};
    reached_by[static_cast<std::size_t>(graph.plus)] = {-1, -1};
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (const auto& [next, contact] : edges[static_cast<std::size_t>(node)]) {
            // A node is taken by the first edge that reaches it, which gives a path with the
            // fewest edges.
            if (reached_by[static_cast<std::size_t>(next)].first != -2) continue;
            reached_by[static_cast<std::size_t>(next)] = {node, contact};
            queue.push_back(next);
        }
    }
    // Nothing links the electrodes, not even through contacts.
    if (reached_by[static_cast<std::size_t>(graph.minus)].first == -2) return std::nullopt;
    std::optional<CornerContact> nearest;
    // The walk goes from the negative electrode back to the positive one, and each contact met
    // overwrites nearest, so the last one kept is the nearest to the positive electrode.
    for (int node = graph.minus; node != graph.plus; node = reached_by[static_cast<std::size_t>(node)].first)
        if (const int contact = reached_by[static_cast<std::size_t>(node)].second; contact >= 0)
            nearest = graph.contacts[static_cast<std::size_t>(contact)];
    return nearest;
}

}  // namespace

DrawnShape CheckDrawnShape(const Film& film)
{
    DrawnShape shape;
    const Regions regions(film);
    const ContactGraph graph = FindContacts(film, regions);
    // Electrode nodes, and regions touching both electrodes by a side, form the current path.
    const auto on_path = [&](int node) { return node >= regions.count() || regions.carries(node); };

    // 1. No region joins the electrodes: the grid's path passes corners.
    bool carrying = false;
    for (int r = 0; r < regions.count(); ++r) carrying = carrying || regions.carries(r);
    if (!carrying) {
        shape.contact_in_path = ContactOnAPath(regions, graph);
        return shape;
    }
    // 2. A corner point between parts of the current path.
    for (std::size_t k = 0; k < graph.contacts.size(); ++k) {
        // The first such contact in scan order ends the check, leaving ignored empty.
        if (on_path(graph.ends[k].first) && on_path(graph.ends[k].second)) {
            shape.contact_in_path = graph.contacts[k];
            return shape;
        }
    }
    // 3. Regions reached from the current path through corner points only.
    std::vector<bool> left_out(static_cast<std::size_t>(regions.count()), false);
    // The loop repeats until a pass adds nothing; since each pass adds a region or ends, there are
    // at most count() + 1 passes.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t k = 0; k < graph.contacts.size(); ++k) {
            const auto [a, b] = graph.ends[k];
            // on_path is tested first, so left_out is indexed only for region nodes and never for
            // electrodes.
            const auto joined = [&](int node) { return on_path(node) || left_out[static_cast<std::size_t>(node)]; };
            for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
                // Both orientations are tried, since either end may be the one already joined.
                if (!joined(from) || joined(to)) continue;
                left_out[static_cast<std::size_t>(to)] = true;
                // Only the first contact that adds a region is reported.
                if (!shape.ignored_at) shape.ignored_at = graph.contacts[k];
                grew = true;
            }
        }
    }
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j)
            if (const int r = regions.label(i, j); r != Regions::kNone && left_out[static_cast<std::size_t>(r)])
                shape.ignored.push_back({i, j});
    return shape;
}

Film WithoutIgnored(Film film, const DrawnShape& shape)
{
    // The film is taken by value, so the caller's film is unchanged.
    for (const CutCell& c : shape.ignored) film.at(c.x, c.y) = Material::Iso;
    return film;
}

DrawnShape Shifted(DrawnShape shape, int dx, int dy)
{
    const auto move = [dx, dy](CutCell& c) {
        c.x += dx;
        c.y += dy;
    };
    for (std::optional<CornerContact>* contact : {&shape.contact_in_path, &shape.ignored_at}) {
        if (!*contact) continue;
        move((*contact)->a);
        move((*contact)->b);
    }
    for (CutCell& c : shape.ignored) move(c);
    return shape;
}

std::string CellName(CutCell cell)
{
    std::string name = "(";  // built by appending: g++ 12 warns falsely on "(" + string
    name.append(std::to_string(cell.x)).append(", ").append(std::to_string(cell.y)).append(")");
    return name;
}

std::string ContactInPathText(const CornerContact& contact, Language language)
{
    return Text(MessageId::ShapeCornerContact, language, {CellName(contact.a), CellName(contact.b)});
}

std::string IgnoredText(const DrawnShape& shape, Language language)
{
    // The result is empty when nothing was left out.
    if (shape.ignored.empty() || !shape.ignored_at) return {};
    const std::size_t n = shape.ignored.size();
    // Any language other than German gets the English words.
    const std::string cells = std::to_string(n) + (language == Language::German ? (n == 1 ? " Zelle" : " Zellen")
                                                                                : (n == 1 ? " cell" : " cells"));
    return Text(MessageId::ShapeIgnoredFilm, language, {cells, CellName(shape.ignored_at->a), CellName(shape.ignored_at->b)});
}

}  // namespace karvento
