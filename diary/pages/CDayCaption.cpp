#include "diary/pages/CDayCaption.h"

#include "common/platform/qt/KeptPixmaps.h"
#include "common/platform/qt/KeptTextLines.h"
#include "diary/calendar/AccessibleDay.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/DayCaptionText.h"
#include "diary/pages/PaneKind.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <utility>

const QColor CDayCaption::kStripColour(192, 192, 192);
const QColor CDayCaption::kTodayColour(255, 255, 0);
const QColor CDayCaption::kCurrentColour(0, 255, 0);
const QColor CDayCaption::kOtherColour(128, 128, 128);
const QColor CDayCaption::kHolidayColour(255, 0, 0);
const QColor CDayCaption::kWorkdayColour(0, 0, 255);

namespace {

// The raised outer edge: light at the top and left, dark at the bottom and right.
const QColor kEdgeLight(255, 255, 255);
const QColor kEdgeDark(64, 64, 64);

// The captions' texts in one font, each shaped once: each date stands in the three rows of
// both views as the days go by, a label and the weekday names in every caption. The cache goes
// with the last caption (so with the fonts it holds) or when the font changes.
struct ShapedText {
    int width = 0;  // the advance, as QFontMetrics::horizontalAdvance gives it
    int prefixChars = 0;
    int prefixWidth = 0;    // the advance of the first prefixChars characters
    QList<QGlyphRun> runs;  // placed with the baseline at y = 0
};
struct TextCache {
    QFont font;
    qreal height = 0;  // and its size in pixels, which QFont's == does not compare
    QHash<QString, ShapedText> texts;
};
std::unique_ptr<TextCache> g_textCache;
int g_nCaptions = 0;
// A search hit brings three new dates: room for many before the labels and weekday names must
// be shaped again.
constexpr qsizetype kMaxCachedTexts = 512;

ShapedText Shape(const QFont& font, const QString& text, int prefixChars) {
    QTextLayout layout(text, font);
    QTextLine line = KeptTextLines::LayOutLine(layout);  // trailing spaces count: a label ends in one
    line.setPosition(QPointF(0, -line.ascent()));
    ShapedText shaped;
    shaped.width = qRound(line.naturalTextWidth());
    shaped.prefixChars = prefixChars;
    shaped.prefixWidth = qRound(line.cursorToX(prefixChars));
    shaped.runs = layout.glyphRuns();
    return shaped;
}

// The texts of `font`, a new cache when the font changed.
TextCache& TextsIn(const QFont& font) {
    const qreal height = QFontMetricsF(font).height();
    if (!g_textCache || !(g_textCache->font == font) || g_textCache->height != height) {
        g_textCache = std::make_unique<TextCache>();
        g_textCache->font = font;
        g_textCache->height = height;
    }
    return *g_textCache;
}

// `text` shaped in the cache's font, with the advance of its first `prefixChars` characters (a
// date text is always asked for its placeholder's, the other texts for none). A copy: the
// cache may drop its entries at the next text.
ShapedText Shaped(TextCache& cache, const QString& text, int prefixChars = 0) {
    auto it = cache.texts.find(text);
    if (it == cache.texts.end()) {
        if (cache.texts.size() >= kMaxCachedTexts) {
            cache.texts.clear();
        }
        it = cache.texts.insert(text, Shape(cache.font, text, prefixChars));
    } else if (it->prefixChars != prefixChars) {
        *it = Shape(cache.font, text, prefixChars);
    }
    return *it;
}

// Draws a text shaped in the painter's font (`fm` its metrics) on one line in `r`, vertically
// centred, left- or right-aligned, over a background of its own extent (the opaque text
// drawing of the strip), clipped to `r`.
void DrawCell(QPainter& p, const QFontMetrics& fm, const QRect& r, const ShapedText& shaped, bool alignRight,
              const QColor& fg, const QColor& bg) {
    const int width = shaped.width;
    const int x = alignRight ? r.right() + 1 - width : r.left();
    const int y = r.top() + (r.height() - fm.height()) / 2;
    p.save();
    p.setClipRect(r);
    p.fillRect(QRect(x, y, width, fm.height()), bg);
    p.setPen(fg);
    // The baseline at y + ascent, as drawText(x, y + ascent) puts it.
    for (const QGlyphRun& run : shaped.runs) {
        p.drawGlyphRun(QPointF(x, y + fm.ascent()), run);
    }
    p.restore();
}

// The last strips painted, without their marks, by everything that decides their pixels; the
// least recently used goes first. Walking the days needs the three dates of a view and the
// one that comes next. One cache for each kind: the two panes need not be as wide, and a kept
// pixmap of another size would have to be made again.
struct StripKey {
    QString text;
    int weekday = 0;
    bool holiday = false;
    PaintTarget target;
    bool operator==(const StripKey&) const = default;
};
struct Strip {
    StripKey key;
    QPixmap pixmap;
    QRect mark;  // where the mark is filled over it
};
using StripCache = KeptPixmaps<Strip, 4>;
std::unique_ptr<StripCache> g_stripCache[2];
bool g_bStripCache = true;
long g_nStripCopies = 0;

// A caption is a line of text to a screen reader, named by its day and kind; the texts are
// made when asked, not at every change of day.
class CaptionInterface : public QAccessibleWidget {
public:
    explicit CaptionInterface(CDayCaption* caption) : QAccessibleWidget(caption, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const auto* caption = static_cast<const CDayCaption*>(widget());
        if (t == QAccessible::Name) return caption->AccessibleName();
        if (t == QAccessible::Description) return caption->AccessibleDescription();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* CaptionAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("CDayCaption") && object && object->isWidgetType())
        return new CaptionInterface(static_cast<CDayCaption*>(object));
    return nullptr;
}

}  // namespace

CDayCaption::CDayCaption(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dayCaption"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool factoryInstalled = (QAccessible::installFactory(&CaptionAccessible), true);
    (void)factoryInstalled;
    ++g_nCaptions;
}

CDayCaption::~CDayCaption() {
    if (--g_nCaptions == 0) {
        g_textCache.reset();
        g_stripCache[0].reset();
        g_stripCache[1].reset();
    }
}

void CDayCaption::SetPosition(int nKind, int nRow) {
    m_nKind = nKind;
    m_nRow = nRow;
    setObjectName(QStringLiteral("dayCaption%1%2").arg(nKind).arg(nRow));
}

void CDayCaption::UpdateCaption(const CalDate& day, bool bShow, int nCurRow, const CalDate& today) {
    m_day = day;
    const CalDate& d = m_day;
    m_strText = QString::fromStdString(CaptionDateText(d));
    m_nPlaceholderChars = static_cast<int>(CharsInFirstBytes(m_strText.toStdU16String(), kCaptionPlaceholderByte));
    m_bToday = d.SameDay(today);
    m_bShow = bShow;
    m_bCurrent = m_nRow == nCurRow;
    if (QAccessible::isActive()) {
        QAccessibleEvent name(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        QAccessibleEvent description(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    }
}

QString CDayCaption::AccessibleName() const {
    return QString::fromStdString(DayRowAccessibleName(m_bShow ? &m_day : nullptr, m_nKind));
}

QString CDayCaption::AccessibleDescription() const {
    return m_bShow ? QString::fromStdString(AccessibleDayState(m_bToday, m_day.holiday)) : QString();
}

QRect CDayCaption::TextRect() const {
    return rect().adjusted(2, 0, -2, 0);
}

int CDayCaption::WeekdayLeft() const {
    return TextRect().left() + Shaped(TextsIn(font()), m_strText, m_nPlaceholderChars).prefixWidth;
}

void CDayCaption::SetStripCacheEnabled(bool bEnabled) {
    g_bStripCache = bEnabled;
    g_stripCache[0].reset();
    g_stripCache[1].reset();
}

long CDayCaption::StripCopies() {
    return g_nStripCopies;
}

void CDayCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_bShow && PaintCachedStrip(p)) {
        return;
    }
    PaintStrip(p);
    if (m_bShow) {
        PaintTexts(p, true);
    }
}

void CDayCaption::PaintStrip(QPainter& p) const {
    const QRect all = rect();
    p.fillRect(all, kStripColour);
    // The edge's four lines, as the pixel rows and columns they are (far cheaper to fill than
    // to draw as lines), in the order that leaves the dark corners dark.
    p.fillRect(QRect(all.left(), all.top(), all.width(), 1), kEdgeLight);
    p.fillRect(QRect(all.left(), all.top(), 1, all.height()), kEdgeLight);
    p.fillRect(QRect(all.left(), all.bottom(), all.width(), 1), kEdgeDark);
    p.fillRect(QRect(all.right(), all.top(), 1, all.height()), kEdgeDark);
}

void CDayCaption::PaintTexts(QPainter& p, bool bWithMark) const {
    TextCache& texts = TextsIn(font());
    p.setFont(font());
    const QFontMetrics fm = p.fontMetrics();
    QRect r = TextRect();
    const ShapedText date = Shaped(texts, m_strText, m_nPlaceholderChars);
    DrawCell(p, fm, r, Shaped(texts, QString::fromUtf8(PaneLabel(m_nKind))), true, Qt::black, Qt::white);
    DrawCell(p, fm, r, date, false, Qt::black, Qt::white);
    if (bWithMark) {
        DrawCell(p, fm, r, Shaped(texts, QStringLiteral(" ")), false, Qt::black, MarkColour());
    }
    const CalDate& d = m_day;
    r.setLeft(r.left() + date.prefixWidth);
    DrawCell(p, fm, r, Shaped(texts, QString::fromUtf8(WeekdayName(d.Weekday()))), false,
             d.holiday ? kHolidayColour : kWorkdayColour, Qt::white);
}

const QColor& CDayCaption::MarkColour() const {
    return m_bToday ? kTodayColour : m_bCurrent ? kCurrentColour : kOtherColour;
}

// Walking day by day, a date is drawn in row 2, then 1, then 0 of both views, with only its
// mark changing: the strip less the mark is kept and copied, and the mark filled over it.
// That gives the same pixels as drawing it all when the mark lies left of the weekday (the
// weekday is drawn after it), the strip falls on whole device pixels, and the mark's space
// has no ink.
bool CDayCaption::PaintCachedStrip(QPainter& p) const {
    const PaintTarget target = PaintTarget::Of(*this);
    if (!g_bStripCache || target.dpr != std::floor(target.dpr)) {
        return false;
    }
    StripKey key{m_strText, m_day.Weekday(), m_day.holiday != 0, target};
    std::unique_ptr<StripCache>& cache = g_stripCache[m_nKind & 1];
    if (!cache) {
        cache = std::make_unique<StripCache>();
    }
    const Strip* strip = cache->Find(key);
    if (strip) {
        ++g_nStripCopies;
    } else {
        const QRect r = TextRect();
        const QFontMetrics fm(target.font, this);
        const int space = Shaped(TextsIn(target.font), QStringLiteral(" ")).width;
        if (WeekdayLeft() - r.left() < space) {
            return false;
        }
        Strip* added = cache->AddPainted(std::move(key), target);
        if (!added) {
            return false;
        }
        added->mark = QRect(r.left(), r.top() + (r.height() - fm.height()) / 2, space, fm.height()).intersected(r);
        QPainter pp(&added->pixmap);
        PaintStrip(pp);
        PaintTexts(pp, false);
        pp.end();
        strip = added;
    }
    p.drawPixmap(0, 0, strip->pixmap);
    p.fillRect(strip->mark, MarkColour());
    return true;
}
