#pragma once
// GMime and the GObject calls its objects need, loaded at their first call (LazyLibrary.h): a
// command that writes or reads no mail does not load them. The office's mail files bring the
// names into namespace office (GMimeObjects.h), where the library's own macros find them too.
#include <gmime/gmime.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_GMIME_FUNCTIONS(X)             \
    X(g_mime_content_disposition_get_parameters) \
    X(g_mime_content_type_get_parameters)        \
    X(g_mime_data_wrapper_new_with_stream)       \
    X(g_mime_data_wrapper_write_to_stream)       \
    X(g_mime_format_options_free)                \
    X(g_mime_format_options_new)                 \
    X(g_mime_format_options_set_newline_format)  \
    X(g_mime_init)                               \
    X(g_mime_message_get_addresses)              \
    X(g_mime_message_get_from)                   \
    X(g_mime_message_get_subject)                \
    X(g_mime_message_new)                        \
    X(g_mime_message_set_date)                   \
    X(g_mime_message_set_message_id)             \
    X(g_mime_message_set_mime_part)              \
    X(g_mime_message_set_subject)                \
    X(g_mime_multipart_add)                      \
    X(g_mime_multipart_new_with_subtype)         \
    X(g_mime_object_get_content_disposition)     \
    X(g_mime_object_get_content_type)            \
    X(g_mime_object_get_type)                    \
    X(g_mime_object_set_content_type_parameter)  \
    X(g_mime_object_set_disposition)             \
    X(g_mime_object_write_to_stream)             \
    X(g_mime_param_list_get_parameter_at)        \
    X(g_mime_param_list_length)                  \
    X(g_mime_param_set_charset)                  \
    X(g_mime_parser_construct_message)           \
    X(g_mime_parser_new_with_stream)             \
    X(g_mime_part_get_content)                   \
    X(g_mime_part_get_type)                      \
    X(g_mime_part_new_with_type)                 \
    X(g_mime_part_set_content)                   \
    X(g_mime_part_set_content_encoding)          \
    X(g_mime_part_set_filename)                  \
    X(g_mime_stream_mem_get_byte_array)          \
    X(g_mime_stream_mem_get_type)                \
    X(g_mime_stream_mem_new)                     \
    X(g_mime_stream_mem_new_with_buffer)         \
    X(g_mime_text_part_new_with_subtype)         \
    X(internet_address_group_get_members)        \
    X(internet_address_group_get_type)           \
    X(internet_address_list_add)                 \
    X(internet_address_list_append)              \
    X(internet_address_list_get_address)         \
    X(internet_address_list_length)              \
    X(internet_address_list_parse)               \
    X(internet_address_mailbox_get_addr)         \
    X(internet_address_mailbox_get_type)         \
    X(internet_address_mailbox_new)              \
    X(internet_address_set_charset)

#define DOCUMENTS_GOBJECT_FUNCTIONS(X) \
    X(g_object_unref)                  \
    X(g_type_check_instance_cast)      \
    X(g_type_check_instance_is_a)

namespace lazy::gmime {
inline constinit engine::LazyLibrary library{"libgmime-3.0.so.0"};
DOCUMENTS_GMIME_FUNCTIONS(DOCUMENTS_LAZY_FUNCTION)
}  // namespace lazy::gmime

namespace lazy::gobject {
inline constinit engine::LazyLibrary library{"libgobject-2.0.so.0"};
DOCUMENTS_GOBJECT_FUNCTIONS(DOCUMENTS_LAZY_FUNCTION)
}  // namespace lazy::gobject

#define DOCUMENTS_USING_GMIME_FUNCTION(name) using ::lazy::gmime::name;
#define DOCUMENTS_USING_GOBJECT_FUNCTION(name) using ::lazy::gobject::name;
#define DOCUMENTS_USE_GMIME                                   \
    DOCUMENTS_GMIME_FUNCTIONS(DOCUMENTS_USING_GMIME_FUNCTION) \
    DOCUMENTS_GOBJECT_FUNCTIONS(DOCUMENTS_USING_GOBJECT_FUNCTION)
