// The image decoders: libpng, libjpeg-turbo, libwebp and giflib, each behind
// one function that checks sizes before it allocates.

#include "platform/graphics/gfx_internal.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace platform::gfx {

// Reads in two stages: the header gives the size, which is checked before the pixel buffer is
// allocated, then the whole image is converted into it.
bool decodePng(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    if (!imageSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        error = "PNG: image too large";
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which derives the byte count from it.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> bgra(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, the layout premultiplyBgra walks. No background
    // is needed because the output format keeps alpha.
    if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    premultiplyBgra(bgra.data(), out.pixels.size(), out.pixels.data());
    return true;
}

namespace {

struct JpegErrorManager {
    // Must stay the first member: jpegErrorExit casts the library's pointer to this base back to
    // the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit not return, so this saves the message and jumps back to the
// setjmp in decodeJpeg.
void jpegErrorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    manager->base.format_message(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a truncated or corrupt stream) are counted, not printed.
void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    // Warnings arrive as level -1; levels from 0 up are trace messages and are dropped.
    if (level < 0)
        ++cinfo->err->num_warnings;
}

}  // namespace

bool decodeJpeg(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager manager;
    std::vector<std::uint8_t> bgra;
    cinfo.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.emit_message = jpegEmitMessage;
    // Reached a second time, with a nonzero result, when a libjpeg call below hits a fatal error.
    if (setjmp(manager.jump)) {
        error = std::string("JPEG: ") + manager.message;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    if (!imageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        error = "JPEG: image too large";
        return false;
    }
    // Has to fall between jpeg_read_header, which sets the default output space, and
    // jpeg_start_decompress, which fixes it. The fourth byte is filled with 255, so premultiplying
    // leaves JPEG colours unchanged.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 4;
    bgra.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline moves on with each row read, so it serves as both the loop counter and
        // the row's place in the buffer.
        JSAMPROW row = bgra.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    const long warnings = manager.base.num_warnings;
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    // libjpeg pads a stream that ends early and carries on, so a cut-off file gets this far; the
    // warning count is what turns it into a failure.
    if (warnings > 0) {
        error = "JPEG: truncated or corrupt data";
        return false;
    }
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    premultiplyBgra(bgra.data(), out.pixels.size(), out.pixels.data());
    return true;
}

bool decodeWebp(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error)
{
    int width = 0, height = 0;
    // Reads only the header, so the size can be checked before the buffer is allocated.
    if (!WebPGetInfo(bytes, length, &width, &height)) {
        error = "WebP: not a valid image";
        return false;
    }
    if (!imageSizeAllowed(width, height)) {
        error = "WebP: image too large";
        return false;
    }
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4);
    if (!WebPDecodeBGRAInto(bytes, length, bgra.data(), bgra.size(), width * 4)) {
        error = "WebP: truncated or corrupt data";
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    premultiplyBgra(bgra.data(), out.pixels.size(), out.pixels.data());
    return true;
}

namespace {

// A read cursor over the caller's bytes, which it does not own. offset never passes length, so the
// subtraction in gifRead cannot wrap.
struct GifSource {
    const std::uint8_t* bytes;
    std::size_t length;
    std::size_t offset;
};

int gifRead(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    if (count <= 0)
        return 0;
    // Hands over what is left when less than count remains: at offset 96 of 100, a request for 8
    // returns 4 and the next returns 0. giflib takes a short count as a read error.
    const std::size_t n = std::min(static_cast<std::size_t>(count), source->length - source->offset);
    std::memcpy(buffer, source->bytes + source->offset, n);
    source->offset += n;
    return static_cast<int>(n);
}

}  // namespace

bool decodeGif(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error)
{
    GifSource source{bytes, length, 0};
    int code = 0;
    // giflib stores the pointer to source as UserData, where gifRead finds it, so source must
    // outlive gif.
    GifFileType* gif = DGifOpen(&source, gifRead, &code);
    if (!gif) {
        error = std::string("GIF: ") + GifErrorString(code);
        return false;
    }
    // Closes the file on each failure after the open. The message is copied into error first.
    auto fail = [&](const std::string& reason) {
        error = "GIF: " + reason;
        DGifCloseFile(gif, &code);
        return false;
    };
    if (!imageSizeAllowed(gif->SWidth, gif->SHeight))
        return fail("image too large");
    // Reads the whole file, later frames included, so damage in one of those can fail the decode
    // although just the first is drawn.
    if (DGifSlurp(gif) != GIF_OK)
        return fail(GifErrorString(gif->Error));
    if (gif->ImageCount < 1)
        return fail("no image");
    const SavedImage& frame = gif->SavedImages[0];
    const GifImageDesc& desc = frame.ImageDesc;
    // A frame's own colour table takes precedence over the file's shared one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !frame.RasterBits)
        return fail("no colour table");
    // The default is -1, which no palette index equals, so without a control block for frame 0
    // nothing is treated as transparent.
    int transparent = NO_TRANSPARENT_COLOR;
    GraphicsControlBlock gcb;
    if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK)
        transparent = gcb.TransparentColor;

    out.width = gif->SWidth;
    out.height = gif->SHeight;
    // The output has the size of the logical screen, not of the frame. Words start at 0, fully
    // transparent, and stay so wherever the frame does not paint.
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < desc.Height; ++y) {
        const int py = desc.Top + y;
        if (py < 0 || py >= out.height)
            continue;
        for (int x = 0; x < desc.Width; ++x) {
            // The frame may reach past the screen: with a screen 100 wide, Left 90 and Width 20,
            // columns 0 to 9 are drawn and 10 to 19 skipped.
            const int px = desc.Left + x;
            if (px < 0 || px >= out.width)
                continue;
            // The source row steps by the frame's width, while the destination below steps by the
            // screen's.
            const int index = frame.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
            if (index == transparent || index >= map->ColorCount)
                continue;
            const GifColorType& c = map->Colors[index];
            // Painted pixels are fully opaque, so the palette colour is already its premultiplied
            // form.
            out.pixels[static_cast<std::size_t>(py) * out.width + px] =
                0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
        }
    }
    // frame, desc and map point into memory that gif owns, so closing waits until the pixels are
    // copied out.
    DGifCloseFile(gif, &code);
    return true;
}

}  // namespace platform::gfx
