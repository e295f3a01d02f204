#pragma once

#include <QPixmap>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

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
    // Add, with a pixmap of `size` (device-independent pixels) at `dpr` to paint the new
    // picture into; null when that pixmap would measure texts other than the widget does
    // (another logical dpi than the widget's `dpiX`, `dpiY`).
    template <class Key> Entry* AddPainted(Key key, QSize size, qreal dpr, int dpiX, int dpiY) {
        Entry& added = Add(std::move(key));
        if (added.pixmap.size() != size * dpr || added.pixmap.devicePixelRatio() != dpr) {
            added.pixmap = QPixmap(size * dpr);
            added.pixmap.setDevicePixelRatio(dpr);
        }
        if (added.pixmap.logicalDpiX() != dpiX || added.pixmap.logicalDpiY() != dpiY) {
            m_entries.erase(m_entries.begin());
            return nullptr;
        }
        return &added;
    }

private:
    std::vector<Entry> m_entries;
};
