/*
 * Parses mail text into a message and extracts a part's decoded bytes, holding each library object
 * in a Ref that releases it on return.
 */
#include "platform/office/GMimeObjects.h"

#include <mutex>

namespace office::gm {

void ensureInit() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

Ref<GMimeMessage> parseMessage(std::string_view text) {
    ensureInit();
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    return Ref<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

std::string contentOf(GMimePart* part) {
    // A null part and a part without content both give an empty string.
    GMimeDataWrapper* wrapper = part ? g_mime_part_get_content(part) : nullptr;
    if (!wrapper) return {};
    Ref<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(wrapper, out.get());
    // The array belongs to the stream, so its bytes are copied out before out is released.
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data), bytes->len) : std::string();
}

}  // namespace office::gm
