#pragma once

// `videvuva --pdf ...` (see PdfCommandLine.h): writes the PDF on Qt's offscreen platform, with
// no window and without the one-copy lock, in the data folder (VIDEVUVA_DATA when set, else
// the working directory). Errors go to the standard error in Japanese; the exit status is 0
// when the file was written, 2 for bad arguments, 1 when the data folder or the file failed.
int RunPdfCommand(int argc, char** argv);
