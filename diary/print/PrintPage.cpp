/*
 * Loads a day's page through a temporary PageDocument and keeps only its text and read-only
 * reason.
 */
#include "diary/print/PrintPage.h"

#include "diary/pages/PageDocument.h"

PrintPage LoadPrintPage(const CalDate& day, PaneKind kind) {
    PageDocument doc;
    doc.LoadPage(day, PaneExtension(kind));
    PrintPage page;
    page.text = doc.text().EditText();
    page.readOnlyNote = doc.ReadOnlyReason();
    return page;
}
