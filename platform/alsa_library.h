/*
 * Gives callers libasound as a table of function pointers, so they reach the library without
 * linking to it. One macro list names the functions; it is expanded here to declare a pointer for
 * each name and again in the loader to look each name up, so the table and the lookups stay in
 * step. A caller first gets the table from alsaLibrary and checks it for null, then asks a
 * *_sizeof entry for a record's size, builds an Alsa_record of that size and passes its pointer to
 * the other entries. The table lives until the process ends, so its address may be kept.
 */
#pragma once
// libasound, opened on first use: a process that never opens a PCM or the
// sequencer does not load it at start-up. Only the ALSA back-ends (PCM and
// sequencer) include this. The header's allocation macros (the *_alloca
// ones) call the library: users size those records with the *_sizeof
// entries instead.

#include <alsa/asoundlib.h>

#include <cstddef>
#include <vector>

namespace platform {

// The library's functions that the back-ends call, without their "snd_".
#define SCRIVO_ALSA_FUNCTIONS(X)                                                                                       \
    X(strerror)                                                                                                        \
    X(lib_error_set_handler)                                                                                           \
    X(pcm_open)                                                                                                        \
    X(pcm_close)                                                                                                       \
    X(pcm_type)                                                                                                        \
    X(pcm_state)                                                                                                       \
    X(pcm_prepare)                                                                                                     \
    X(pcm_start)                                                                                                       \
    X(pcm_drop)                                                                                                        \
    X(pcm_resume)                                                                                                      \
    X(pcm_avail)                                                                                                       \
    X(pcm_wait)                                                                                                        \
    X(pcm_writei)                                                                                                      \
    X(pcm_forward)                                                                                                     \
    X(pcm_rewind)                                                                                                      \
    X(pcm_hw_params)                                                                                                   \
    X(pcm_hw_params_sizeof)                                                                                            \
    X(pcm_hw_params_any)                                                                                               \
    X(pcm_hw_params_set_access)                                                                                        \
    X(pcm_hw_params_test_format)                                                                                       \
    X(pcm_hw_params_set_format)                                                                                        \
    X(pcm_hw_params_set_channels)                                                                                      \
    X(pcm_hw_params_set_channels_near)                                                                                 \
    X(pcm_hw_params_set_rate_resample)                                                                                 \
    X(pcm_hw_params_set_rate)                                                                                          \
    X(pcm_hw_params_set_rate_near)                                                                                     \
    X(pcm_hw_params_set_period_size_near)                                                                              \
    X(pcm_hw_params_set_buffer_size_near)                                                                              \
    X(pcm_hw_params_get_period_size)                                                                                   \
    X(pcm_hw_params_get_buffer_size)                                                                                   \
    X(pcm_sw_params)                                                                                                   \
    X(pcm_sw_params_sizeof)                                                                                            \
    X(pcm_sw_params_current)                                                                                           \
    X(pcm_sw_params_get_boundary)                                                                                      \
    X(pcm_sw_params_set_start_threshold)                                                                               \
    X(pcm_sw_params_set_stop_threshold)                                                                                \
    X(pcm_sw_params_set_silence_threshold)                                                                             \
    X(pcm_sw_params_set_silence_size)                                                                                  \
    X(pcm_sw_params_set_avail_min)                                                                                     \
    X(device_name_hint)                                                                                                \
    X(device_name_get_hint)                                                                                            \
    X(device_name_free_hint)                                                                                           \
    X(seq_open)                                                                                                        \
    X(seq_close)                                                                                                       \
    X(seq_set_client_name)                                                                                             \
    X(seq_client_id)                                                                                                   \
    X(seq_create_simple_port)                                                                                          \
    X(seq_connect_from)                                                                                                \
    X(seq_connect_to)                                                                                                  \
    X(seq_disconnect_from)                                                                                             \
    X(seq_disconnect_to)                                                                                               \
    X(seq_client_info_sizeof)                                                                                          \
    X(seq_client_info_set_client)                                                                                      \
    X(seq_client_info_get_client)                                                                                      \
    X(seq_client_info_get_name)                                                                                        \
    X(seq_port_info_sizeof)                                                                                            \
    X(seq_port_info_set_client)                                                                                        \
    X(seq_port_info_set_port)                                                                                          \
    X(seq_port_info_get_port)                                                                                          \
    X(seq_port_info_get_name)                                                                                          \
    X(seq_port_info_get_capability)                                                                                    \
    X(seq_query_next_client)                                                                                           \
    X(seq_query_next_port)                                                                                             \
    X(seq_event_output_direct)                                                                                         \
    X(seq_event_input)                                                                                                 \
    X(seq_poll_descriptors_count)                                                                                      \
    X(seq_poll_descriptors)                                                                                            \
    X(midi_event_new)                                                                                                  \
    X(midi_event_free)                                                                                                 \
    X(midi_event_no_status)                                                                                            \
    X(midi_event_reset_encode)                                                                                         \
    X(midi_event_reset_decode)                                                                                         \
    X(midi_event_encode)                                                                                               \
    X(midi_event_decode)

// Calls go through the members, as in alsa->pcm_open(...) where a linked program would write
// snd_pcm_open(...). The pointers have no initialisers of their own: the loader creates the table
// with empty braces so that they start as null. To add a function, put its name without the prefix
// in the list. The ALSA headers must declare it, and the installed library must export it: a
// single name that is not found makes alsaLibrary return null for PCM and sequencer callers alike,
// even those that never use that function.
struct Alsa_library {
// The type comes from the header's own declaration, so the compiler checks arguments and results
// as it would for a direct call. For pcm_open the line becomes decltype(&::snd_pcm_open) pcm_open.
// The operand of decltype is not evaluated, so naming the function here creates no reference for
// the linker to resolve. The leading :: finds the C declaration in the global namespace, although
// this struct sits inside platform. Names that the header defines as macros, such as the *_alloca
// ones, have no address and cannot go in the list.
#define SCRIVO_ALSA_MEMBER(name) decltype(&::snd_##name) name;
    // The list applies whichever macro it is given to each name in turn, so X(strerror) declares a
    // member called strerror. The semicolon belongs to the member macro because the list puts no
    // separator between its entries. The loader passes its own macro to the same list and joins
    // "snd_" with the name, which gives the lookup string "snd_pcm_open" for the entry pcm_open.
    // Undefining the macro afterwards keeps it out of the files that include this header.
    SCRIVO_ALSA_FUNCTIONS(SCRIVO_ALSA_MEMBER)
#undef SCRIVO_ALSA_MEMBER
};

// A zeroed record of the size the library gives (its *_sizeof), as the
// *_alloca macros make on the stack.
template <class Record>
class Alsa_record {
public:
    // The vector sets its bytes to zero, which gives the cleared record. The size must come from
    // the *_sizeof entry that matches Record, for example pcm_hw_params_sizeof for
    // snd_pcm_hw_params_t; nothing here compares the two. sizeof(Record) cannot replace it, since
    // the ALSA headers leave these types incomplete and only the loaded library knows their size.
    // The storage is on the heap, so building a record may throw std::bad_alloc, unlike the stack
    // macros.
    explicit Alsa_record(std::size_t size) : m_bytes(size) {}
    // The pointer refers to storage this object owns: it must not be given to the library's *_free
    // functions, and it is dead once the object is gone. The cast is suitably aligned because the
    // vector's default allocator returns memory aligned for any fundamental type, although the
    // elements are single bytes. Copying an Alsa_record copies the bytes into new storage, so a
    // pointer taken from the first object still refers to the first.
    Record* get() { return reinterpret_cast<Record*>(m_bytes.data()); }

private:
    // Releases the record on each way out of a caller's scope, early returns included. Nothing
    // resizes it after construction, so repeated calls of get on one object give the same address.
    std::vector<unsigned char> m_bytes;
};

// The library, opened once; null when it or one of its functions cannot be
// found, with the reason in error (static storage). Its error lines go to
// the crash log, never to stderr. Any thread.
const Alsa_library* alsaLibrary(const char*& error);

}  // namespace platform
