#pragma once
// Reading printed PDF files back with the poppler tools (pdfinfo,
// pdftotext), which know nothing of how they were written, and a PDF
// printer put in the place of the printer object for one test.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Printer.h"

namespace zn::printtest {

// What the program printed on its standard output; empty when it failed.
inline std::string RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

inline std::string PdfInfo(const std::string& file)
{
    return RunTool("pdfinfo", {"-f", "1", "-l", "9999", QString::fromStdString(file)});
}

// The value of a "Name:   value" line of pdfinfo.
inline std::string PdfInfoField(const std::string& info, const std::string& name)
{
    size_t pos = 0;
    while (pos < info.size()) {
        size_t end = info.find('\n', pos);
        if (end == std::string::npos)
            end = info.size();
        const std::string line = info.substr(pos, end - pos);
        if (line.rfind(name + ":", 0) == 0) {
            const size_t value = line.find_first_not_of(' ', name.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        pos = end + 1;
    }
    return {};
}

inline int PdfPageCount(const std::string& file)
{
    const std::string pages = PdfInfoField(PdfInfo(file), "Pages");
    return pages.empty() ? -1 : std::stoi(pages);
}

// Page sizes in points, as pdfinfo gives them per page.
struct PdfPageSize {
    double width = 0;
    double height = 0;
};

inline std::vector<PdfPageSize> PdfPageSizes(const std::string& file)
{
    std::vector<PdfPageSize> sizes;
    const std::string info = PdfInfo(file);
    for (int page = 1;; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "Page %4d size", page);
        const std::string value = PdfInfoField(info, name);
        PdfPageSize size;
        if (value.empty() || std::sscanf(value.c_str(), "%lf x %lf", &size.width, &size.height) != 2)
            break;
        sizes.push_back(size);
    }
    return sizes;
}

// The text of each page (pdftotext ends every page with a form feed).
inline std::vector<std::string> PdfPageTexts(const std::string& file)
{
    const std::string text = RunTool("pdftotext", {"-layout", QString::fromStdString(file), "-"});
    std::vector<std::string> pages;
    size_t pos = 0;
    for (size_t ff; (ff = text.find('\f', pos)) != std::string::npos; pos = ff + 1)
        pages.push_back(text.substr(pos, ff - pos));
    return pages;
}

// The left and top edge (points from the page's top left corner) of the
// first occurrence of word on page (from 1); false when it is not there.
inline bool PdfWordPosition(const std::string& file, int page, const std::string& word, double& left, double& top)
{
    const std::string html = RunTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page),
                                                   QString::fromStdString(file), "-"});
    const std::string tail = ">" + word + "</word>";
    const size_t at = html.find(tail);
    if (at == std::string::npos)
        return false;
    const size_t start = html.rfind("<word", at);
    if (start == std::string::npos)
        return false;
    const std::string tag = html.substr(start, at - start);
    return std::sscanf(tag.c_str(), "<word xMin=\"%lf\" yMin=\"%lf\"", &left, &top) == 2;
}

// One page of a PDF as grey pixels (0 black, 255 white), read back from
// pdftoppm's PGM file; empty when the page could not be rendered.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // White outside the image.
    uint8_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 255;
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

inline GrayImage RenderPdfPage(const std::string& file, int page, int dotsPerInch)
{
    // pdftoppm writes files only: one, under the root given, in a folder of its own.
    QTemporaryDir folder;
    const QString root = folder.filePath("page");
    RunTool("pdftoppm", {"-gray", "-r", QString::number(dotsPerInch), "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", QString::fromStdString(file), root});
    QFile output(root + ".pgm");
    if (!output.open(QIODevice::ReadOnly))
        return {};
    const std::string pgm = output.readAll().toStdString();
    GrayImage image;
    int maxValue = 0;
    int consumed = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &image.width, &image.height, &maxValue, &consumed) != 3 ||
        maxValue != 255 || image.width <= 0 || image.height <= 0)
        return {};
    const size_t start = static_cast<size_t>(consumed) + 1; // one white-space byte ends the header
    const size_t size = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (pgm.size() < start + size)
        return {};
    image.pixels.assign(pgm.begin() + static_cast<std::ptrdiff_t>(start),
                        pgm.begin() + static_cast<std::ptrdiff_t>(start + size));
    return image;
}

// A PDF printer in the place of the printer object while it lives.
class ScopedPdfPrinter {
public:
    explicit ScopedPdfPrinter(const std::string& fileName, int32_t dotsPerInch = 600)
        : printer_(TPrinter::PdfPrinter(fileName, dotsPerInch)), previous_(SetPrinterObject(printer_.get()))
    {
    }
    ~ScopedPdfPrinter() { SetPrinterObject(previous_); }
    ScopedPdfPrinter(const ScopedPdfPrinter&) = delete;
    ScopedPdfPrinter& operator=(const ScopedPdfPrinter&) = delete;

    TPrinter& operator*() const { return *printer_; }
    TPrinter* operator->() const { return printer_.get(); }

private:
    std::unique_ptr<TPrinter> printer_;
    TPrinter* previous_;
};

} // namespace zn::printtest
