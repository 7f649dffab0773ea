#pragma once
// Picture objects: a bitmap, metafile, icon or JPEG picture stored with the
// report or taken from a BLOB field of the current record, stretched,
// proportional or centred in the object's rectangle. Every picture is first
// drawn into an off-screen bitmap of its own size, which then goes onto the
// page with halftone stretching.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "model/View.h"
#include "platform/Bitmap.h"
#include "platform/Graphic.h"

namespace zn {

class TCanvas;
class TField;
class TStream;

// Picture kinds as the picture record stores them.
enum TPictureKind : uint8_t {
    pkNone = 0,
    pkBitmap = 1,
    pkMetafile = 2, // enhanced or placeable Windows metafile
    pkIcon = 3,
    pkJPEG = 4,
};

// Picture flags (TznView::Flags of a picture object).
inline constexpr uint16_t pfStretched = 1;  // scale to the inner rectangle
inline constexpr uint16_t pfCentered = 2;   // centre it
inline constexpr uint16_t pfKeepAspect = 4; // stretch without changing its proportions

// A new empty graphic of a kind; null for pkNone or an unknown kind.
std::unique_ptr<TGraphic> NewGraphic(uint8_t kind);
// The kind of a graphic's class; pkNone for no graphic or another class.
TPictureKind PictureKindOf(const TGraphic* graphic);

// What a BLOB holds: the kind, and where its picture starts (0, or 8 when
// it sits behind an 8-byte prefix).
struct TBlobPictureForm {
    TPictureKind Kind = pkNone;
    size_t Offset = 0;
    friend bool operator==(const TBlobPictureForm&, const TBlobPictureForm&) = default;
};
// Nothing when no picture kind is recognised. A file signature at byte 0
// decides before any test behind the prefix; no byte beyond the data is read.
std::optional<TBlobPictureForm> DetectBlobPicture(std::span<const uint8_t> data);

// Holds the designer's menu only; nothing stored.
class TznCustomPictureView : public TznView {
protected:
    TznCustomPictureView(TznReport* report, std::string_view className) : TznView(report, className) {}
};

class TznPictureView : public TznCustomPictureView {
public:
    // Stretched, keeping proportions (Flags 5).
    explicit TznPictureView(TznReport* report);
    ~TznPictureView() override;

    void Assign(const TznView& source) override;
    void Draw(TCanvas& canvas) override;
    // The common record, then the picture kind (byte), the absolute stream
    // position after the picture data (int32) and the data in the graphic's
    // own file form. An unknown kind, an end position before the data or
    // beyond the stream, and data the graphic cannot read raise
    // zn::Exception; otherwise the stream ends at the end position.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // The picture of a BLOB field for the draw under way: none for a null
    // or empty field. Raises "Formato immagine sconosciuto." for a value
    // that is no known picture, and the graphic's error for damaged data.
    void LoadFromBlob(TField& field) override;

    std::unique_ptr<TGraphic> LoadedGraphic; // the graphic made when the record was read
    TPicture BlobPicture;                    // taken from a BLOB field during a build
    uint8_t UseBlobPicture = 0;              // the current draw shows BlobPicture
    TBitmap Buffer;                          // the picture is drawn here first
    TPicture Picture;                        // the stored picture
};

} // namespace zn
