#pragma once

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// What decides a widget's pixels besides its own state: its size, the device pixel ratio, its
// font and the logical dpi the font's size in pixels follows (QFont's == does not compare it).
struct PaintTarget {
    QSize size;
    qreal dpr = 1;
    QFont font;
    int dpiX = 0;
    int dpiY = 0;

    static PaintTarget Of(const QWidget& widget) {
        return {widget.size(), widget.devicePixelRatioF(), widget.font(), widget.logicalDpiX(), widget.logicalDpiY()};
    }
    bool operator==(const PaintTarget&) const = default;
};

// The last few pictures a widget painted, each found by its entry's `key` (everything that
// decides its pixels) and held in its `pixmap`; the least recently used goes first. Header
// only.
template <class Entry, std::size_t kMax> class KeptPixmaps {
public:
    template <class Key> Entry* Find(const Key& key) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].key == key) {
                std::rotate(m_entries.begin(), m_entries.begin() + i, m_entries.begin() + i + 1);
                return &m_entries.front();
            }
        }
        return nullptr;
    }
    // The place for a new entry, in front: the least recently used one when all are taken,
    // so that its pixmap can be painted again.
    template <class Key> Entry& Add(Key key) {
        if (m_entries.size() < kMax) {
            m_entries.emplace(m_entries.begin());
        } else {
            std::rotate(m_entries.begin(), m_entries.end() - 1, m_entries.end());
        }
        m_entries.front().key = std::move(key);
        return m_entries.front();
    }
    // Add, with a pixmap for `target` to paint the new picture into; null when that pixmap
    // would measure texts other than the widget does (another logical dpi).
    template <class Key> Entry* AddPainted(Key key, const PaintTarget& target) {
        Entry& added = Add(std::move(key));
        const qreal dpr = target.dpr;
        if (added.pixmap.size() != target.size * dpr || added.pixmap.devicePixelRatio() != dpr) {
            added.pixmap = QPixmap(target.size * dpr);
            added.pixmap.setDevicePixelRatio(dpr);
        }
        if (added.pixmap.logicalDpiX() != target.dpiX || added.pixmap.logicalDpiY() != target.dpiY) {
            m_entries.erase(m_entries.begin());
            return nullptr;
        }
        return &added;
    }

    // The entry for `key`: the one kept, counted in *copies, or a new one whose pixmap
    // `paint(QPixmap&)` has painted; null when no pixmap could be made for `target` (see
    // AddPainted), for the caller to paint the widget itself.
    template <class Key, class Paint>
    const Entry* FindOrPaint(Key key, const PaintTarget& target, long* copies, Paint paint) {
        if (const Entry* kept = Find(key)) {
            ++*copies;
            return kept;
        }
        Entry* added = AddPainted(std::move(key), target);
        if (added) paint(added->pixmap);
        return added;
    }

private:
    std::vector<Entry> m_entries;
};
