/*
 * Names the GMime and GObject functions the mail code calls and ties them to the shared libraries
 * that hold them. Each list is used twice: DOCUMENTS_LAZY_LIBRARY sets up the loading, and
 * DOCUMENTS_USE_GMIME brings the same names into the namespace where it is written. Types,
 * constants and macros still come from the library's own header, so that header is needed to build
 * even though the libraries are loaded later.
 */
#pragma once
// GMime and the GObject calls its objects need, loaded at their first call (LazyLibrary.h): a
// command that writes or reads no mail does not load them. The office's mail files bring the
// names into namespace office (GMimeObjects.h), where the library's own macros find them too.
#include <gmime/gmime.h>

#include "platform/engine/LazyLibrary.h"

// A new GMime call in the mail files needs its function added here. Without an entry the call
// still compiles, because gmime.h declares the function, but it then refers to the library's own
// symbol and needs a direct link. The get_type entries are there for the library's cast and check
// macros: GMIME_STREAM_MEM, for instance, expands to a call of g_mime_stream_mem_get_type. Every
// line but the last ends in a backslash, which keeps the list one macro.
#define DOCUMENTS_GMIME_FUNCTIONS(X, space)             \
    X(space, g_mime_content_disposition_get_parameters) \
    X(space, g_mime_content_type_get_parameters)        \
    X(space, g_mime_data_wrapper_new_with_stream)       \
    X(space, g_mime_data_wrapper_write_to_stream)       \
    X(space, g_mime_format_options_free)                \
    X(space, g_mime_format_options_new)                 \
    X(space, g_mime_format_options_set_newline_format)  \
    X(space, g_mime_init)                               \
    X(space, g_mime_message_get_addresses)              \
    X(space, g_mime_message_get_from)                   \
    X(space, g_mime_message_get_subject)                \
    X(space, g_mime_message_new)                        \
    X(space, g_mime_message_set_date)                   \
    X(space, g_mime_message_set_message_id)             \
    X(space, g_mime_message_set_mime_part)              \
    X(space, g_mime_message_set_subject)                \
    X(space, g_mime_multipart_add)                      \
    X(space, g_mime_multipart_new_with_subtype)         \
    X(space, g_mime_object_get_content_disposition)     \
    X(space, g_mime_object_get_content_type)            \
    X(space, g_mime_object_get_type)                    \
    X(space, g_mime_object_set_content_type_parameter)  \
    X(space, g_mime_object_set_disposition)             \
    X(space, g_mime_object_write_to_stream)             \
    X(space, g_mime_param_list_get_parameter_at)        \
    X(space, g_mime_param_list_length)                  \
    X(space, g_mime_param_set_charset)                  \
    X(space, g_mime_parser_construct_message)           \
    X(space, g_mime_parser_new_with_stream)             \
    X(space, g_mime_part_get_content)                   \
    X(space, g_mime_part_get_type)                      \
    X(space, g_mime_part_new_with_type)                 \
    X(space, g_mime_part_set_content)                   \
    X(space, g_mime_part_set_content_encoding)          \
    X(space, g_mime_part_set_filename)                  \
    X(space, g_mime_stream_mem_get_byte_array)          \
    X(space, g_mime_stream_mem_get_type)                \
    X(space, g_mime_stream_mem_new)                     \
    X(space, g_mime_stream_mem_new_with_buffer)         \
    X(space, g_mime_text_part_new_with_subtype)         \
    X(space, internet_address_group_get_members)        \
    X(space, internet_address_group_get_type)           \
    X(space, internet_address_list_add)                 \
    X(space, internet_address_list_append)              \
    X(space, internet_address_list_get_address)         \
    X(space, internet_address_list_length)              \
    X(space, internet_address_list_parse)               \
    X(space, internet_address_mailbox_get_addr)         \
    X(space, internet_address_mailbox_get_type)         \
    X(space, internet_address_mailbox_new)              \
    X(space, internet_address_set_charset)

// Kept apart from the GMime list because these functions live in another shared library.
// g_object_unref is what Unref calls; the two type checks are reached through GMime's cast and
// type test macros and need not appear by name in the calling code.
#define DOCUMENTS_GOBJECT_FUNCTIONS(X, space) \
    X(space, g_object_unref)                  \
    X(space, g_type_check_instance_cast)      \
    X(space, g_type_check_instance_is_a)

// The file names carry the libraries' ABI numbers, which have to match the headers used in the
// build.
DOCUMENTS_LAZY_LIBRARY(gmime, "libgmime-3.0.so.0", DOCUMENTS_GMIME_FUNCTIONS)
DOCUMENTS_LAZY_LIBRARY(gobject, "libgobject-2.0.so.0", DOCUMENTS_GOBJECT_FUNCTIONS)
#define DOCUMENTS_USE_GMIME                                      \
    DOCUMENTS_USE_LAZY_LIBRARY(gmime, DOCUMENTS_GMIME_FUNCTIONS) \
    DOCUMENTS_USE_LAZY_LIBRARY(gobject, DOCUMENTS_GOBJECT_FUNCTIONS)
