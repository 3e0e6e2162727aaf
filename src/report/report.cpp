/*
 * Lays a report out into pages and hands them to preview, print and PDF output. Each layOut builds
 * a fresh Engine, which takes rows from the need-data hook or the data source and prints the title
 * and column headers. For each row it opens the groups that changed and prints the detail bands;
 * it then closes the groups, prints the summaries and ends with the page footers. printBand is the
 * one gate for body bands: it asks the band's hook, adds the growth of stretching texts and breaks
 * the page when the band would run into the footer space. Placed items are tagged with their page,
 * band and element.
 */
#include "report/report.h"

#include "common/error.h"
#include "report/expressionparser.h"
#include "report/layoutcontext.h"
#include "report/output.h"
#include "report/preview.h"

namespace report {

// The pointers point into items and hold only while that vector is left unchanged.
std::vector<const PlacedItem *> ReportPages::itemsOf(const QString &element) const
{
    std::vector<const PlacedItem *> out;
    for (const PlacedItem &i : items)
        if (i.element == element)
            out.push_back(&i);
    return out;
}

const PlacedItem *ReportPages::firstOf(const QString &element) const
{
    for (const PlacedItem &i : items)
        if (i.element == element)
            return &i;
    return nullptr;
}

namespace {

// One run of a layout: bands in report order, page breaks, groups and the
// running count. Everything it keeps starts afresh with each run.
class Engine
{
public:
    explicit Engine(Report &r) : m_report(r) {}
    ReportPages run();

private:
    // key is the text of the group's expression for the row that last opened the group; terms are
    // parsed once per run.
    struct Group
    {
        Band *header;
        std::vector<ExprTerm> terms;
        QString key;
    };

    std::vector<Band *> bandsOf(BandKind kind) const;
    bool printBand(Band *band);
    // Enabled, and its before-print hook (if any) lets it print.
    bool bandWantsPrint(Band *band);
    // How much taller than designed a stretching band prints the current row.
    double growthOf(Band *band);
    void placeBand(Band *band, double growth = 0);
    void startPage(bool first);
    void finishPage(bool last);
    void printDetail();
    void startGroups(bool firstRow);
    void endGroups(size_t from);

    Report &m_report;
    ReportPages m_out;
    LayoutContext m_ctx;
    // Layout-pixel geometry: the top margin, the sheet's height less the bottom margin, the left
    // margin, and the total height of enabled page footers reserved at each page's foot. m_y is
    // where the next band starts.
    double m_pageTop = 0, m_pageBottom = 0, m_left = 0, m_footerHeight = 0;
    double m_y = 0;
    // Becomes true once something other than page and column headers has printed on the page.
    // Breaks wait for it, so a band taller than the page cannot force endless empty pages.
    bool m_pageHasBody = false;
    std::vector<Band *> m_pageHeaders, m_columnHeaders, m_details, m_pageFooters;
    std::vector<Group> m_groups;
};

std::vector<Band *> Engine::bandsOf(BandKind kind) const
{
    std::vector<Band *> out;
    for (const auto &b : m_report.bands())
        if (b->kind() == kind)
            out.push_back(b.get());
    return out;
}

ReportPages Engine::run()
{
    // The report's hook runs before the page and bands are read, so anything it sets on them is
    // used by this run.
    if (m_report.beforePrint)
        m_report.beforePrint();

    const Page &page = m_report.page();
    m_out.pageSizeMm = page.sizeMm();
    m_pageTop = mmToPx(page.topMarginMm());
    // Example: A4 portrait with a 10 mm bottom margin puts the body's limit 287 mm from the top.
    m_pageBottom = mmToPx(m_out.pageSizeMm.height() - page.bottomMarginMm());
    m_left = mmToPx(page.leftMarginMm());
    m_ctx.source = m_report.dataSource();

    m_pageHeaders = bandsOf(BandKind::PageHeader);
    m_columnHeaders = bandsOf(BandKind::ColumnHeader);
    m_details = bandsOf(BandKind::Detail);
    m_pageFooters = bandsOf(BandKind::PageFooter);
    // Enabled footers reserve their height even if their hook later skips them, which matches
    // finishPage stepping past them either way.
    for (Band *b : m_pageFooters)
        if (b->isEnabled())
            m_footerHeight += std::max(0.0, b->height());
    // Groups follow band order: the first is outermost, and a change in one reopens it and every
    // group after it.
    for (Band *h : bandsOf(BandKind::GroupHeader))
        m_groups.push_back({h, parseExpression(h->groupExpression()), {}});

    // Rows: the need-data hook, else the data source, else one detail line.
    const bool byHook = bool(m_report.needData);
    const RowSource *source = m_ctx.source;
    bool more = false;
    // rows defaults to 1, so a report with neither hook nor source prints its detail bands once,
    // with row -1.
    int rows = 1;
    if (byHook)
        more = m_report.needData();
    else if (source)
        rows = source->rowCount();
    // A hook whose first call returns false, or a source with 0 rows, counts as empty. Such a run
    // returns 0 pages unless printIfEmpty is set.
    const bool empty = byHook ? !more : rows == 0;
    if (empty && !m_report.printIfEmpty())
        return m_out;

    // The title prints after the first page's headers. Column headers print once here, and
    // startPage repeats them on later pages.
    startPage(true);
    for (Band *b : bandsOf(BandKind::Title))
        printBand(b);
    for (Band *b : m_columnHeaders)
        printBand(b);

    bool anyRow = false;
    if (byHook) {
        // The hook is called once per row and one final time that returns false; each true means
        // one more detail line.
        while (more) {
            startGroups(!anyRow);
            printDetail();
            anyRow = true;
            more = m_report.needData();
        }
    } else {
        for (int r = 0; r < rows; ++r) {
            m_ctx.row = source ? r : -1;
            startGroups(!anyRow);
            printDetail();
            anyRow = true;
        }
    }
    // Groups are closed only if at least one row opened them.
    if (anyRow)
        endGroups(0);

    for (Band *b : bandsOf(BandKind::Summary))
        printBand(b);
    finishPage(true);
    return m_out;
}

void Engine::startGroups(bool firstRow)
{
    // changed becomes the first group whose key differs from the last row's, and on the first row
    // every group counts as changed. All keys are evaluated before any header prints.
    size_t changed = m_groups.size();
    std::vector<QString> keys;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        keys.push_back(plainText(evaluateExpression(m_groups[g].terms, m_ctx)));
        // Example: keys (A,1) then (A,2) give changed 1, so only the inner group closes and
        // reopens; (B,1) gives changed 0 and both do.
        if (changed == m_groups.size() && (firstRow || keys[g] != m_groups[g].key))
            changed = g;
    }
    if (changed == m_groups.size())
        return;
    if (!firstRow) {
        // The ending groups' footers belong to the row before.
        const int row = m_ctx.row;
        // The row is stepped back so the footers read the last row of the ending group, then
        // restored for the headers.
        m_ctx.row = row - 1;
        endGroups(changed);
        m_ctx.row = row;
    }
    for (size_t g = changed; g < m_groups.size(); ++g) {
        m_groups[g].key = keys[g];
        printBand(m_groups[g].header);
    }
}

void Engine::endGroups(size_t from)
{
    // Footers print innermost first, from the last group down to `from`; a group without a footer
    // is skipped.
    for (size_t g = m_groups.size(); g-- > from;)
        if (Band *footer = m_groups[g].header->groupFooter())
            printBand(footer);
}

void Engine::printDetail()
{
    // The count is raised before the bands print so their elements see this line's number, and
    // taken back if no detail band printed.
    ++m_ctx.detailCount;
    bool printed = false;
    for (Band *b : m_details)
        printed = printBand(b) || printed;
    if (!printed)
        --m_ctx.detailCount;
}

bool Engine::bandWantsPrint(Band *band)
{
    if (!band->isEnabled())
        return false;
    bool print = true;
    // The hook gets the band and may set print to false to skip it for this row.
    if (band->beforePrint)
        band->beforePrint(*band, print);
    return print;
}

bool Engine::printBand(Band *band)
{
    if (!bandWantsPrint(band))
        return false;
    const double growth = growthOf(band);
    // Negative heights count as 0. Example: a 20-pixel band whose text needs 8 more prints 28
    // tall.
    const double h = std::max(0.0, band->height()) + growth;
    // A band that does not fit goes to the next page, unless the page holds
    // nothing but its headers yet (then it is cut at the page's foot).
    if (m_y + h > m_pageBottom - m_footerHeight + 0.01 && m_pageHasBody) {
        // The 0.01 slack in the test lets a band that exactly fills the space stay. A break
        // finishes this page's footers, then starts the next page with its headers.
        finishPage(false);
        startPage(false);
    }
    placeBand(band, growth);
    m_y += h;
    // A band of zero height does not count as body, so it cannot by itself let the next band break
    // the page.
    m_pageHasBody = m_pageHasBody || h > 0;
    return true;
}

double Engine::growthOf(Band *band)
{
    if (!band->stretches())
        return 0;
    // need starts at the designed height, so the growth is never negative.
    double need = band->height();
    std::vector<PlacedItem> measured;
    for (const auto &e : band->elements()) {
        const auto *text = dynamic_cast<const TextElement *>(e.get());
        if (!text || !text->isEnabled() || !text->autoStretch())
            continue;
        measured.clear();
        // Each stretching text is placed at the origin into a scratch list only to read where its
        // lines end; nothing here reaches the output.
        e->place(m_ctx, QPointF(0, 0), measured);
        // The room under the text's designed box stays under its last line.
        const double below = band->height() - (e->top() + std::max(0.0, e->fitHeight()));
        for (const PlacedItem &item : measured)
            need = std::max(need, item.rect.bottom() + below);
    }
    return need - band->height();
}

// A rule or frame that reaches the foot of a band printed `growth` taller
// keeps to the foot: frames and upright rules grow, level rules move down.
void followFoot(PlacedItem &item, double growth)
{
    if (item.kind == PlacedItem::Kind::Frame) {
        item.rect.setBottom(item.rect.bottom() + growth);
    } else if (item.kind == PlacedItem::Kind::Line && item.line.dx() == 0) {
        // Upright rules are drawn from their top down.
        item.rect.setBottom(item.rect.bottom() + growth);
        item.line.setP2(item.line.p2() + QPointF(0, growth));
    } else if (item.kind == PlacedItem::Kind::Line) {
        item.rect.translate(0, growth);
        item.line.translate(0, growth);
    }
}

void Engine::placeBand(Band *band, double growth)
{
    const QPointF origin(m_left, m_y);
    // A level rule drawn under the stretching texts stays under them.
    double textsFoot = band->height();
    // textsFoot is the highest designed foot among the enabled stretching texts; a level rule at
    // or below it moves down with the growth.
    if (growth > 0)
        for (const auto &e : band->elements())
            if (const auto *t = dynamic_cast<const TextElement *>(e.get()); t && t->isEnabled() && t->autoStretch())
                textsFoot = std::min(textsFoot, t->top() + std::max(0.0, t->fitHeight()));
    for (const auto &e : band->elements()) {
        if (!e->isEnabled())
            continue;
        bool print = true;
        if (e->beforePrint)
            e->beforePrint(*e, print);
        // The hook may disable the element as well as clear print, so both are checked again after
        // it.
        if (!print || !e->isEnabled())
            continue;
        // What lies past the band's foot does not print.
        const double bottom = e->top() + std::max(0.0, e->fitHeight());
        // An element whose designed box runs more than 0.01 past the band's designed height, or
        // that starts at or below its foot, is skipped even when the band grows.
        if (bottom > band->height() + 0.01 || e->top() >= band->height())
            continue;
        const auto *shape = dynamic_cast<const Shape *>(e.get());
        // In a grown band, only shapes follow the foot: those ending within half a pixel of it,
        // and level rules at or under the stretching texts' foot.
        const bool atFoot = growth > 0 && shape
                            && (bottom >= band->height() - 0.5
                                || (shape->kind() == Shape::Kind::HorizontalLine && e->top() >= textsFoot - 0.5));
        // Only the items this element just appended are tagged, found by the list's size before
        // placing.
        const size_t first = m_out.items.size();
        e->place(m_ctx, origin, m_out.items);
        for (size_t i = first; i < m_out.items.size(); ++i) {
            PlacedItem &item = m_out.items[i];
            item.page = m_ctx.page;
            item.band = band->name();
            item.element = e->name();
            if (atFoot)
                followFoot(item, growth);
        }
    }
}

void Engine::startPage(bool first)
{
    if (!first)
        ++m_ctx.page;
    // pageCount follows each started page, so it is right even when no band prints on the last
    // one.
    m_out.pageCount = m_ctx.page + 1;
    m_y = m_pageTop;
    auto printHeader = [&](Band *b) {
        if (!bandWantsPrint(b))
            return;
        placeBand(b);
        m_y += std::max(0.0, b->height());
    };
    // On the first page, page headers print only when the report asks for them. Column headers are
    // left to run, which prints them after the title.
    if (!first || m_report.pageHeaderOnFirstPage())
        for (Band *b : m_pageHeaders)
            printHeader(b);
    if (!first)
        for (Band *b : m_columnHeaders)
            printHeader(b);
    m_pageHasBody = false;
}

void Engine::finishPage(bool last)
{
    // On the last page the footers are left out unless the report asks for them.
    if (last && !m_report.pageFooterOnLastPage())
        return;
    // Footers stack downward from the top of the space reserved from the enabled ones' heights.
    m_y = m_pageBottom - m_footerHeight;
    for (Band *b : m_pageFooters) {
        if (!b->isEnabled())
            continue;
        if (bandWantsPrint(b))
            placeBand(b);
        // Each enabled footer takes its slot even if its hook skips it, so the footers after it
        // keep their place.
        m_y += std::max(0.0, b->height());
    }
}

} // namespace

// ---- Report

Report::Report() = default;
Report::~Report() = default;

Band *Report::addBand(BandKind kind, const QString &name, double height)
{
    m_bands.push_back(std::make_unique<Band>(this, kind, name, height));
    return m_bands.back().get();
}

Band *Report::addGroupHeader(const QString &name, const QString &expression, double height)
{
    parseExpression(expression);   // a malformed one fails here, not at print
    Band *b = addBand(BandKind::GroupHeader, name, height);
    b->m_groupExpression = expression;
    return b;
}

Band *Report::addGroupFooter(Band *groupHeader, const QString &name, double height)
{
    if (!groupHeader || groupHeader->kind() != BandKind::GroupHeader)
        throw AppError(QStringLiteral("Group footer %1 needs a group header").arg(name));
    Band *b = addBand(BandKind::GroupFooter, name, height);
    // The header records its footer, and a later footer for the same header replaces it.
    groupHeader->m_groupFooter = b;
    return b;
}

void Report::setDataSource(const RowSource *source)
{
    m_source = source;
    // Any source other than the owned copy drops that copy; setting the owned one again keeps it.
    if (source != m_ownRows.get())
        m_ownRows.reset();
}

void Report::setRows(const TableRowSource &rows)
{
    // The rows are copied into a source the report owns, so the caller's table need not outlive
    // the report.
    m_ownRows = std::make_unique<TableRowSource>(rows);
    m_source = m_ownRows.get();
}

void Report::setPaper(Paper paper)
{
    const bool across = m_page.orientation() == Orientation::Landscape;
    if (paper == Paper::Continuous) {
        m_page.setPaperSize(PaperSize::Default);
        // Continuous paper is 229 by 278 mm, with its sides swapped for landscape. Any other paper
        // is A4, which turns by the page's orientation.
        const double w = across ? 278 : 229, l = across ? 229 : 278;
        m_page.setWidth(w);
        m_page.setLength(l);
    } else {
        m_page.setPaperSize(PaperSize::A4);
    }
    for (const auto &b : m_bands) {
        for (const auto &e : b->elements()) {
            // An element that follows the paper takes its continuous left edge on continuous
            // paper. On A4 it takes its own A4 left edge, or else the continuous one less
            // m_a4Shift.
            if (!e->followsPaper())
                continue;
            if (paper == Paper::Continuous)
                e->setLeft(e->continuousLeft());
            else
                e->setLeft(e->a4Left().value_or(e->continuousLeft() - m_a4Shift));
        }
    }
}

ReportPages Report::layOut()
{
    return Engine(*this).run();
}

PreviewWindow *Report::preview(QWidget *parent)
{
    // Each preview lays the report out again, and the window keeps those pages as its own.
    auto *w = new PreviewWindow(layOut(), m_printerName, m_title, parent);
    m_preview = w;
    w->show();
    return w;
}

PreviewWindow *Report::lastPreview() const
{
    return m_preview.data();
}

void Report::print()
{
    // Printing and writing a PDF also lay the report out afresh, so every hook runs again each
    // time.
    printPages(layOut(), m_printerName, m_title);
}

void Report::writePdf(const QString &path)
{
    report::writePdf(layOut(), path, m_title);
}

} // namespace report
