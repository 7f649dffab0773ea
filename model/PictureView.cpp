/*
 * Draws a picture object and moves its picture between the report file, BLOB fields and the
 * canvas. Two pictures are kept: Picture, stored with the object's record, and BlobPicture, which
 * LoadFromBlob fills and marks as current through UseBlobPicture. Draw picks one of them, paints
 * it into Buffer and stretches or clips that into the object's area, after the background and
 * before the frame. LoadFromStream and SaveToStream share one record layout: the base record, a
 * kind byte, the absolute end position and the graphic's bytes.
 */
#include "model/PictureView.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/Canvas.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/Icon.h"
#include "platform/Jpeg.h"
#include "platform/Metafile.h"
#include "platform/Rounding.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

namespace zn {

namespace {

// Many BLOB pictures sit behind a header of this length.
constexpr size_t BlobPrefix = 8;

// In 64 bits and kept in range: coordinates from a damaged file may be near
// the limits.
void Offset(TRect& r, int64_t dx, int64_t dy)
{
    r.Left = ClampCoordinate(r.Left + dx);
    r.Right = ClampCoordinate(r.Right + dx);
    r.Top = ClampCoordinate(r.Top + dy);
    r.Bottom = ClampCoordinate(r.Bottom + dy);
}

// The difference is taken in 64 bits because it can exceed 32: Right 2000000000 and Left
// -2000000000 give 4000000000.
int64_t WidthOf(const TRect& r) { return static_cast<int64_t>(r.Right) - r.Left; }
int64_t HeightOf(const TRect& r) { return static_cast<int64_t>(r.Bottom) - r.Top; }

} // namespace

// Gives nullptr for pkNone and unknown kinds, so a caller has to test the result unless it knows
// the kind is one of the four.
std::unique_ptr<TGraphic> NewGraphic(uint8_t kind)
{
    switch (kind) {
    case pkBitmap:
        return std::make_unique<TBitmap>();
    case pkMetafile:
        return std::make_unique<TMetafile>();
    case pkIcon:
        return std::make_unique<TIcon>();
    case pkJPEG:
        return std::make_unique<TJPEGImage>();
    default:
        return nullptr;
    }
}

// The inverse of NewGraphic. A null graphic fails each cast and so gives pkNone, as does a class
// not listed here.
TPictureKind PictureKindOf(const TGraphic* graphic)
{
    if (dynamic_cast<const TBitmap*>(graphic))
        return pkBitmap;
    if (dynamic_cast<const TMetafile*>(graphic))
        return pkMetafile;
    if (dynamic_cast<const TIcon*>(graphic))
        return pkIcon;
    if (dynamic_cast<const TJPEGImage*>(graphic))
        return pkJPEG;
    return pkNone;
}

// Tests run from the most telling signature to the weakest, and the first that holds decides.
// Offset tells where the picture's own bytes begin: data with no signature at byte 0 but 42 4D at
// byte 8 give a bitmap at offset 8. Empty data meet no test and give nullopt.
std::optional<TBlobPictureForm> DetectBlobPicture(std::span<const uint8_t> data)
{
    // A little-endian word of the data, when the data reaches that far.
    auto is = [&data](size_t at, uint16_t value) {
        return at + 2 <= data.size() && (data[at] | (data[at + 1] << 8)) == value;
    };
    // Reads without a range check, so the caller must have tested the size first.
    auto word = [&data](size_t at) { return static_cast<uint16_t>(data[at] | (data[at + 1] << 8)); };

    // A file signature at the start decides: the words at byte 8 of such a
    // file are its own fields (an icon's first entry, an EMF's bounds) and
    // would otherwise pass for a prefixed picture.
    if (is(0, 0x4D42))
        return TBlobPictureForm{pkBitmap, 0};
    if (is(0, 0xD8FF))
        return TBlobPictureForm{pkJPEG, 0};
    if (is(0, 0xCDD7) && is(2, 0x9AC6))
        return TBlobPictureForm{pkMetafile, 0};
    if (data.size() >= 44 && std::memcmp(data.data() + 40, " EMF", 4) == 0)
        return TBlobPictureForm{pkMetafile, 0};
    // Here the word at byte 4 must be at least 1; data where it is 0 still get the looser icon
    // test below, but only after the prefixed bitmap and icon tests.
    if (is(0, 0) && is(2, 1) && data.size() >= 6 && word(4) >= 1)
        return TBlobPictureForm{pkIcon, 0};

    // Otherwise by kind, in this order; the prefix is skipped whenever the
    // test behind it holds.
    if (is(BlobPrefix, 0x4D42))
        return TBlobPictureForm{pkBitmap, BlobPrefix};
    if (is(BlobPrefix, 0) && is(BlobPrefix + 2, 1))
        return TBlobPictureForm{pkIcon, BlobPrefix};
    if (is(0, 0) && is(2, 1))
        return TBlobPictureForm{pkIcon, 0};
    if (is(BlobPrefix, 0xD8FF))
        return TBlobPictureForm{pkJPEG, BlobPrefix};
    // A single word of 0 or 1 is enough here, which icon data would meet too, so these tests have
    // to stay behind the others.
    if (is(BlobPrefix, 0) || is(BlobPrefix, 1) || (is(BlobPrefix, 0xCDD7) && is(BlobPrefix + 2, 0x9AC6)))
        return TBlobPictureForm{pkMetafile, BlobPrefix};
    if (is(0, 0) || is(0, 1))
        return TBlobPictureForm{pkMetafile, 0};
    return std::nullopt;
}

TznPictureView::TznPictureView(TznReport* report) : TznCustomPictureView(report, "TznPictureView")
{
    ObjectType = okPicture;
    Flags = pfStretched | pfKeepAspect;
}

TznPictureView::~TznPictureView() = default;

void TznPictureView::Assign(const TznView& source)
{
    TznCustomPictureView::Assign(source);
    // A source of another class leaves Picture as it is; only the inherited part is taken over.
    if (const auto* picture = dynamic_cast<const TznPictureView*>(&source))
        Picture.Assign(picture->Picture);
}

void TznPictureView::LoadFromStream(TStream& stream)
{
    TznCustomPictureView::LoadFromStream(stream);
    uint8_t kind = 0;
    int32_t end = 0;
    if (!stream.ReadU8(kind) || !stream.ReadI32(end))
        throw Exception("Dati dell'immagine incompleti");
    if (kind > pkJPEG)
        throw Exception("Tipo di immagine sconosciuto: " + std::to_string(kind));
    const int64_t start = stream.Position();
    // The end is an absolute stream position. Checking it against both start and stream size keeps
    // the buffer below from getting a negative or oversized length.
    if (end < start || end > stream.Size())
        throw Exception("Posizione di fine dell'immagine non valida");

    LoadedGraphic = NewGraphic(kind);
    if (LoadedGraphic) {
        // Picture gets a clone, so the bytes are loaded into that copy and LoadedGraphic remains
        // an empty graphic of the kind read.
        Picture.SetGraphic(LoadedGraphic->Clone());
        if (end > start) {
            std::vector<uint8_t> bytes(static_cast<size_t>(end - start));
            stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
            Picture.Graphic()->LoadFromBytes(bytes);
        }
    }
    // The next record starts there, whatever the graphic took.
    stream.SetPosition(end);
}

void TznPictureView::SaveToStream(TStream& stream)
{
    TznCustomPictureView::SaveToStream(stream);
    const TGraphic* graphic = Picture.Graphic();
    const TPictureKind kind = PictureKindOf(graphic);
    stream.WriteU8(kind);
    const int64_t placeholder = stream.Position();
    // The end is not known yet, so a zero holds its place. With the placeholder at 101 and 500
    // bytes of graphic, the data start at 105 and 605 is written back here.
    stream.WriteI32(0);
    // An empty graphic writes nothing and reads back as an empty one.
    if (kind != pkNone && !graphic->Empty()) {
        const std::vector<uint8_t> bytes = graphic->SaveToBytes();
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    const int64_t end = stream.Position();
    // The limit applies to the position in the whole stream, not to the size of this picture,
    // because the end is stored as an absolute 32-bit value.
    if (end > std::numeric_limits<int32_t>::max())
        throw Exception("Report troppo grande per il formato del file");
    stream.SetPosition(placeholder);
    stream.WriteI32(static_cast<int32_t>(end));
    // Patching moved the position back, so it returns to the end of the stream, where the next
    // record is appended.
    stream.Seek(0, SeekOrigin::soEnd);
}

void TznPictureView::LoadFromBlob(TField& field)
{
    const std::string bytes = field.IsNull() ? std::string() : field.BlobBytes();
    // An empty value shows no picture, as a null one does.
    if (bytes.empty()) {
        BlobPicture.Clear();
        // Set for an empty value as well; otherwise Draw would fall back to Picture.
        UseBlobPicture = 1;
        return;
    }
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const std::optional<TBlobPictureForm> form = DetectBlobPicture(data);
    if (!form)
        throw Exception("Formato immagine sconosciuto.");
    BlobPicture.SetGraphic(NewGraphic(form->Kind));
    // A prefixed form was found by reading a word at byte 8, so the data hold at least 10 bytes
    // and the offset lies within them.
    BlobPicture.Graphic()->LoadFromBytes(data.subspan(form->Offset));
    UseBlobPicture = 1;
}

void TznPictureView::Draw(TCanvas& canvas)
{
    // Only document mode skips hidden objects; in the template they are still drawn and get a
    // cross at the end.
    if (DocumentMode && !Visible)
        return;
    const TPicture* shown = &Picture;
    BeginDraw(canvas);
    if (ScratchList)
        ScratchList->Assign(Memo);
    if (DocumentMode && CurrentReport && CurrentReport->UsesBlobValues && ScratchList) {
        // Reset before each fetch, so that a BLOB picture of an earlier record is shown again only
        // if this fetch sets the flag.
        UseBlobPicture = 0;
        CurrentReport->FetchBlobField(*ScratchList, *this);
        if (UseBlobPicture)
            shown = &BlobPicture;
    }
    CalcGaps();

    const TGraphic* graphic = shown->Graphic();
    const int32_t pictureWidth = graphic ? graphic->Width() : 0;
    const int32_t pictureHeight = graphic ? graphic->Height() : 0;
    // A picture without area (a metafile with an empty frame) has nothing
    // to draw, and no proportions to keep.
    const bool hasPicture = graphic && !graphic->Empty() && pictureWidth > 0 && pictureHeight > 0;
    if (graphic) {
        Buffer.SetSize(pictureWidth, pictureHeight);
        if (!Buffer.Empty()) {
            // White first, so that the transparent parts of a picture never
            // show the picture of an earlier record.
            TCanvas& buffer = Buffer.Canvas();
            buffer.Brush().SetBitmap(nullptr);
            buffer.Brush().SetColor(clWhite);
            buffer.FillRect({0, 0, pictureWidth, pictureHeight});
            buffer.Draw(0, 0, *graphic);
            Buffer.ReleaseCanvas();
        }
    }

    DrawBackground();

    // The caption stands in for a missing picture in the template only; a document shows just
    // background and frame there.
    if (!DocumentMode && !hasPicture) {
        SetCaptionFont(canvas.Font());
        canvas.TextRect(InnerRect, ClampCoordinate(static_cast<int64_t>(X) + 2),
                        ClampCoordinate(static_cast<int64_t>(Y) + 2), "[Immagine]");
    } else if (hasPicture) {
        const int64_t innerWidth = WidthOf(InnerRect);
        const int64_t innerHeight = HeightOf(InnerRect);
        TRect r = InnerRect;
        if (Flags & pfStretched) {
            if (Flags & pfKeepAspect) {
                // The smaller factor wins, so that the picture fits both ways. An object of 200 by
                // 100 with a picture of 400 by 100 has kx 0.5 and ky 1, so the height becomes 50
                // and the width stays that of InnerRect. Centring in an inner height of 100 then
                // moves it down by 25. hasPicture has ruled out a division by zero.
                const double kx = static_cast<double>(Width) / pictureWidth;
                const double ky = static_cast<double>(Height) / pictureHeight;
                if (kx < ky)
                    r.Bottom = ClampCoordinate(InnerRect.Top + Round(pictureHeight * kx));
                else
                    r.Right = ClampCoordinate(InnerRect.Left + Round(pictureWidth * ky));
                if (Flags & pfCentered)
                    Offset(r, (innerWidth - WidthOf(r)) / 2, (innerHeight - HeightOf(r)) / 2);
            }
            canvas.SetStretchBltMode(HALFTONE);
            canvas.StretchDraw(r, Buffer);
        } else {
            // For a picture larger than the area the offset is negative, so its middle shows: 300
            // wide in 100 moves left by 100.
            if (Flags & pfCentered)
                Offset(r, (innerWidth - pictureWidth) / 2, (innerHeight - pictureHeight) / 2);
            const int64_t x = X;
            const int64_t y = Y;
            const int saved = canvas.SaveDC();
            // At natural size the picture may reach beyond the object, so it is clipped. A clip
            // rectangle excludes its right and bottom edges, and the added 1 keeps the pixels at X
            // + Width and Y + Height.
            canvas.IntersectClipRect(X, Y, ClampCoordinate(x + Width + 1), ClampCoordinate(y + Height + 1));
            canvas.SetStretchBltMode(HALFTONE);
            canvas.StretchDraw({r.Left, r.Top, ClampCoordinate(static_cast<int64_t>(r.Left) + Buffer.Width()),
                                ClampCoordinate(static_cast<int64_t>(r.Top) + Buffer.Height())},
                               Buffer);
            // Lifts the clipping again, so that the frame and the cross are not cut by it.
            canvas.RestoreDC(saved);
        }
    }

    // Drawn after the picture so that the picture does not cover it.
    DrawFrame();

    if (!Visible)
        DrawHiddenCross();
}

} // namespace zn
