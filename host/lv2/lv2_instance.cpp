// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/lv2/lv2_instance.h"

#include "host/lv2/lv2_path.h"
#include "host/lv2/port_indices.h"
#include "host/plugin_file_check.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/port-props/port-props.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace orvanta::host {

namespace {

// A lilv node this code made, freed when it goes.
struct Node {
    LilvNode* node;
    explicit Node(LilvNode* n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    // Not copyable: two owners would free the same node twice.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

// The same ownership for a collection that lilv hands over to the caller. Collections that stay
// lilv's, such as a UI's classes, are kept as plain pointers instead.
struct Nodes {
    LilvNodes* nodes;
    explicit Nodes(LilvNodes* n) : nodes(n) {}
    ~Nodes() { lilv_nodes_free(nodes); }
    Nodes(const Nodes&) = delete;
    Nodes& operator=(const Nodes&) = delete;
};

// Copies the strings out, so the list stays valid after the caller's nodes are freed.
std::vector<std::string> uriList(const LilvNodes* nodes) {
    std::vector<std::string> list;
    LILV_FOREACH(nodes, i, nodes) {
        list.emplace_back(lilv_node_as_string(lilv_nodes_get(nodes, i)));
    }
    return list;
}

// Bytes of a MIDI message by its status byte.
std::uint32_t midiLength(std::uint8_t status) {
    // System messages carry no channel, so the whole byte decides: song position (0xF2) has two
    // data bytes, 0xF1 and 0xF3 have one, the rest count as the status alone.
    if (status >= 0xF0) {
        return status == 0xF2 ? 3 : (status == 0xF1 || status == 0xF3) ? 2 : 1;
    }
    // The channel is masked off: 0xC5 becomes 0xC0, a program change of 2 bytes, and 0x93 becomes
    // 0x90, a note of 3.
    const std::uint8_t type = status & 0xF0;
    return type == 0xC0 || type == 0xD0 ? 2 : 3;
}

// The starting capacity of an event buffer, and the base to which writeEvents adds the room for
// each event; the sequence's own header fits in it.
constexpr std::size_t kMinAtomBytes = 8192;
// Covers what an event needs besides its bytes: 8 for the time stamp, 8 for the atom header and up
// to 7 of padding, 23 in all.
constexpr std::size_t kBytesPerEvent = 32;
// For ports of kinds this host does not drive: zeros, enough for any of them.
constexpr std::size_t kScratchBytes = 65536;

}  // namespace

// The lilv world and the URID map, shared by an instance and those made from it with another().
// The LilvPlugin pointers they hold belong to this world, so it has to outlive them; the
// shared_ptr in each instance sees to that.
struct Lv2Instance::World {
    LilvWorld* world = lilv_world_new();
    UridMap urids;
    LV2_URID atomFloat = 0, atomDouble = 0, atomInt = 0, atomSequence = 0, atomChunk = 0,
             midiEvent = 0;
    ~World() { lilv_world_free(world); }

    // The caller owns the node, which is why callers wrap it in a Node.
    LilvNode* uri(const char* text) const { return lilv_new_uri(world, text); }
};

// Only stores its arguments. The object can run nothing until instantiate has succeeded, so open
// and another hand it out only after that.
Lv2Instance::Lv2Instance(std::shared_ptr<World> world, const LilvPlugin* plugin,
                         const Lv2Settings& settings)
    : world_(std::move(world)), plugin_(plugin), settings_(settings) {}

// LV2 wants deactivate before cleanup, hence the order. instance_ is still null when instantiate
// stopped early. The world is released after this body, with the members, so lilv's data is still
// there while the instance is freed.
Lv2Instance::~Lv2Instance() {
    if (instance_ != nullptr) {
        if (active_) {
            lilv_instance_deactivate(instance_);
        }
        lilv_instance_free(instance_);
    }
}

std::unique_ptr<Lv2Instance> Lv2Instance::open(const std::string& target,
                                               const Lv2Settings& settings, std::string& error,
                                               Lv2OpenFailure* failure) {
    // Takes the result when the caller passed no pointer, so the code below can write failedAt
    // without asking.
    Lv2OpenFailure ignored = Lv2OpenFailure::None;
    Lv2OpenFailure& failedAt = failure != nullptr ? *failure : ignored;
    // Set ahead of the search, so that each early return below reports it; instantiate then
    // replaces it stage by stage.
    failedAt = Lv2OpenFailure::NotFound;
    auto world = std::make_shared<World>();
    if (world->world == nullptr) {
        error = "lilv could not start";
        return nullptr;
    }
    World& w = *world;
    // Mapped once here, so that writing events and reading state values only handles numbers and
    // looks up no URI.
    w.atomFloat = w.urids.map(LV2_ATOM__Float);
    w.atomDouble = w.urids.map(LV2_ATOM__Double);
    w.atomInt = w.urids.map(LV2_ATOM__Int);
    w.atomSequence = w.urids.map(LV2_ATOM__Sequence);
    w.atomChunk = w.urids.map(LV2_ATOM__Chunk);
    w.midiEvent = w.urids.map(LV2_MIDI__MidiEvent);

    const LilvPlugin* found = nullptr;
    std::error_code ec;
    // The error_code overload does not throw: a plug-in URI simply is no directory and goes to the
    // search below.
    if (std::filesystem::is_directory(target, ec)) {
        // Only this bundle: another installed copy of the same plug-in must not stand in for
        // the one asked for.
        const std::string folder = std::filesystem::canonical(target, ec).string() + "/";
        if (!std::filesystem::is_regular_file(folder + "manifest.ttl", ec)) {
            error = "'" + target + "': no LV2 plug-in in this folder (it has no manifest.ttl)";
            return nullptr;
        }
        // An LV2 bundle URI ends in a slash, and folder was given one. Without it the comparison
        // with each plug-in's bundle URI below would not match.
        const Node bundle(lilv_new_file_uri(w.world, nullptr, folder.c_str()));
        lilv_world_load_bundle(w.world, bundle.node);
        const LilvPlugins* plugins = lilv_world_get_all_plugins(w.world);
        LILV_FOREACH(plugins, i, plugins) {
            const LilvPlugin* plugin = lilv_plugins_get(plugins, i);
            if (lilv_node_equals(lilv_plugin_get_bundle_uri(plugin), bundle.node)) {
                found = plugin;
                break;
            }
        }
        if (found == nullptr) {
            error = "'" + target + "': no LV2 plug-in in this bundle";
            return nullptr;
        }
    } else {
        // When LV2_PATH is unset, lilv keeps its own default path. The option has to be set before
        // lilv_world_load_all, which is what searches the path.
        if (const char* path = std::getenv("LV2_PATH"); path != nullptr) {
            std::error_code cwdError;
            const std::string folder = std::filesystem::current_path(cwdError).string();
            LilvNode* list = lilv_new_string(w.world, absoluteLv2Path(path, folder).c_str());
            lilv_world_set_option(w.world, LILV_OPTION_LV2_PATH, list);
            lilv_node_free(list);
        }
        lilv_world_load_all(w.world);
        // lilv_new_uri gives null for text that is no URI, such as a mistyped folder name without
        // a colon; that ends as not found instead of reaching the lookup.
        const Node uri(w.uri(target.c_str()));
        found = uri.node == nullptr
                    ? nullptr
                    : lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.world), uri.node);
        if (found == nullptr) {
            error = "'" + target + "': no LV2 plug-in with this URI (LV2_PATH is searched)";
            return nullptr;
        }
    }
    // The constructor is private, so std::make_unique cannot call it. If instantiate fails, the
    // unique_ptr destroys the half-built object, which the destructor allows for.
    std::unique_ptr<Lv2Instance> instance(new Lv2Instance(world, found, settings));
    if (!instance->instantiate(error, failedAt)) {
        return nullptr;
    }
    failedAt = Lv2OpenFailure::None;
    return instance;
}

std::unique_ptr<Lv2Instance> Lv2Instance::another(std::string& error) {
    return another(settings_, error);
}

// Reuses the world and the plug-in already found, so no bundle is searched or loaded again. The
// controls start at their defaults because instantiate calls describePorts afresh. The kind of
// failure is dropped here; the caller gets only the error text.
std::unique_ptr<Lv2Instance> Lv2Instance::another(const Lv2Settings& settings, std::string& error) {
    std::unique_ptr<Lv2Instance> instance(new Lv2Instance(world_, plugin_, settings));
    Lv2OpenFailure failure = Lv2OpenFailure::None;
    if (!instance->instantiate(error, failure)) {
        return nullptr;
    }
    return instance;
}

// Goes from the cheapest checks to loading code: description, port indices, features, binary file,
// and only then the plug-in's own instantiate. failure names the stage being tried, so it is set
// before or together with each return of false.
bool Lv2Instance::instantiate(std::string& error, Lv2OpenFailure& failure) {
    // Appended: GCC 12 at -O3 takes the insert of "'" + uri for an overlapping copy.
    std::string where(1, '\'');
    where += uri();
    where += "': ";
    // Stays in force through the feature check below, so a required feature this host lacks is
    // reported as Description too.
    failure = Lv2OpenFailure::Description;
    if (!lilv_plugin_verify(plugin_)) {
        error = where + "the plug-in's description is incomplete";
        return false;
    }
    // Before any lilv call that reads the ports: lilv trusts their indices.
    if (const std::string fault = portIndexFault(world_->world, plugin_); !fault.empty()) {
        failure = Lv2OpenFailure::Ports;
        error = where + fault;
        return false;
    }
    // Sizes controls_, audio_ and atoms_, so it has to come before the ports are connected: the
    // plug-in keeps the addresses it is given, and resizing controls_ later would leave it with
    // stale ones.
    describePorts();

    World& w = *world_;
    // The options below hold the addresses of these members, not copies of their values. They are
    // therefore filled before the plug-in can look, and live as long as the instance.
    blockLengthMax_ = settings_.blockSize;
    blockLengthNominal_ = settings_.blockSize;
    optionSampleRate_ = settings_.sampleRate;
    const LV2_URID intType = w.atomInt;
    // The minimum stays 1, since a block may be shorter than blockSize. The entry of zeros ends
    // the array; a plug-in reads on until it meets it.
    options_ = {
        {LV2_OPTIONS_INSTANCE, 0, w.urids.map(LV2_BUF_SIZE__minBlockLength), sizeof(std::int32_t),
         intType, &blockLengthMin_},
        {LV2_OPTIONS_INSTANCE, 0, w.urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t),
         intType, &blockLengthMax_},
        {LV2_OPTIONS_INSTANCE, 0, w.urids.map(LV2_BUF_SIZE__nominalBlockLength),
         sizeof(std::int32_t), intType, &blockLengthNominal_},
        {LV2_OPTIONS_INSTANCE, 0, w.urids.map(LV2_PARAMETERS__sampleRate), sizeof(float),
         w.atomFloat, &optionSampleRate_},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    // These structures live on the stack, which is enough for the instantiate call below. The
    // options array they lead to is a member, so a plug-in that keeps that pointer can still read
    // it.
    const LV2_Feature mapFeature = {LV2_URID__map, w.urids.mapFeature()};
    const LV2_Feature unmapFeature = {LV2_URID__unmap, w.urids.unmapFeature()};
    const LV2_Feature optionsFeature = {LV2_OPTIONS__options, options_.data()};
    // Promises that no block is longer than the stated maximum. run() keeps this by cutting frames
    // to blockSize; callers of prepare and runPrepared have to keep it themselves.
    const LV2_Feature boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature,
                                     nullptr};

    // Compared with the plug-in's required features only; optional ones that are absent do not
    // stop it. hardRTCapable has no entry in features, as there is nothing to hand over for it.
    const char* supported[] = {LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options,
                               LV2_BUF_SIZE__boundedBlockLength, LV2_CORE__hardRTCapable};
    for (const std::string& feature : requiredFeatures()) {
        bool known = false;
        for (const char* s : supported) {
            known = known || feature == s;
        }
        if (!known) {
            error = where + "requires a feature this host lacks: " + feature;
            return false;
        }
    }

    // dlopen maps a library cut short and fails with SIGBUS when it touches the missing pages.
    const std::string binary = binaryPath();
    // Empty when the plug-in names no library or when its URI is not a file URI.
    if (binary.empty()) {
        failure = Lv2OpenFailure::Binary;
        error = where + "no lv2:binary names a local file";
        return false;
    }
    // Has to come before lilv_plugin_instantiate, which opens the library.
    if (!checkPluginFile(binary, error)) {
        failure = Lv2OpenFailure::Binary;
        return false;
    }
    failure = Lv2OpenFailure::Instance;
    instance_ = lilv_plugin_instantiate(plugin_, settings_.sampleRate, features);
    if (instance_ == nullptr) {
        error = where + "instantiate gave no instance";
        return false;
    }
    // The forge looks up the URIDs of the atom types through the map, so this has to be done
    // before writeEvents first uses it.
    lv2_atom_forge_init(&forge_, w.urids.mapFeature());

    // Each port is given memory fitting its kind, because a plug-in may touch any of its ports in
    // run. The atom ports are also listed, so that writeEvents need not go through all ports for
    // each block.
    eventPorts_.clear();
    for (const Lv2Port& port : ports_) {
        if (port.kind == Lv2Port::Kind::EventsIn || port.kind == Lv2Port::Kind::EventsOut) {
            eventPorts_.push_back(port.index);
        }
        void* data = nullptr;
        switch (port.kind) {
            case Lv2Port::Kind::ControlIn:
            case Lv2Port::Kind::ControlOut:
                // The plug-in reads or writes this float in place. A later setControlValue
                // therefore reaches it at the next run without connecting the port again.
                data = &controls_[port.index];
                break;
            case Lv2Port::Kind::AudioIn:
            case Lv2Port::Kind::AudioOut:
            case Lv2Port::Kind::Cv:
                // Room for exactly one block of blockSize frames, so a longer run would write past
                // the end.
                audio_[port.index].assign(std::size_t(settings_.blockSize), 0.0f);
                data = audio_[port.index].data();
                break;
            case Lv2Port::Kind::EventsIn:
                // 8192 / 8 + 1 gives 1025 words. The extra one lets atomData shift the start by up
                // to 7 bytes and still leave 8192 bytes.
                atoms_[port.index].assign(kMinAtomBytes / 8 + 1, 0);
                data = atomData(port.index);
                break;
            case Lv2Port::Kind::EventsOut:
                // No extra word here: output sequences start at the buffer itself, whatever
                // atomOffset says.
                atoms_[port.index].assign(kMinAtomBytes / 8, 0);
                data = atoms_[port.index].data();
                break;
            case Lv2Port::Kind::Other:
                atoms_[port.index].assign(kScratchBytes / 8, 0);
                data = atoms_[port.index].data();
                break;
        }
        lilv_instance_connect_port(instance_, port.index, data);
    }
    return true;
}

// Reads the ports from lilv into ports_ and sets up the arrays indexed by port. It trusts that
// indices run from 0 to count - 1, which portIndexFault has checked before.
void Lv2Instance::describePorts() {
    World& w = *world_;
    const Node audio(w.uri(LV2_CORE__AudioPort)), control(w.uri(LV2_CORE__ControlPort)),
        input(w.uri(LV2_CORE__InputPort)), output(w.uri(LV2_CORE__OutputPort)),
        cv(w.uri(LV2_CORE__CVPort)), atom(w.uri(LV2_ATOM__AtomPort)),
        midi(w.uri(LV2_MIDI__MidiEvent)), toggled(w.uri(LV2_CORE__toggled)),
        integer(w.uri(LV2_CORE__integer)), logarithmic(w.uri(LV2_PORT_PROPS__logarithmic)),
        unit(w.uri(LV2_UNITS__unit));
    const std::uint32_t count = lilv_plugin_get_num_ports(plugin_);
    std::vector<float> minimum(count), maximum(count), defaults(count);
    // One call fills all three arrays by port index, with NaN where the plug-in states no value.
    lilv_plugin_get_port_ranges_float(plugin_, minimum.data(), maximum.data(), defaults.data());
    ports_.assign(count, {});
    controls_.assign(count, 0.0f);
    audio_.assign(count, {});
    atoms_.assign(count, {});
    controlInputs_.clear();
    audioOutputs_.clear();
    eventsIn_ = -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const LilvPort* p = lilv_plugin_get_port_by_index(plugin_, i);
        Lv2Port& port = ports_[i];
        port.index = i;
        port.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin_, p));
        // lilv_port_get_name returns a node the caller must free, hence the Node; the symbol above
        // remains the port's own.
        const Node name(lilv_port_get_name(plugin_, p));
        port.name = name.node != nullptr ? lilv_node_as_string(name.node) : port.symbol;
        const bool isInput = lilv_port_is_a(plugin_, p, input.node);
        const bool isOutput = lilv_port_is_a(plugin_, p, output.node);
        // The first class that matches decides. An audio or atom port not marked as input counts
        // as an output, while a control port needs one of the two directions. A port that matches
        // nothing stays Other and gets the scratch buffer.
        if (lilv_port_is_a(plugin_, p, audio.node)) {
            port.kind = isInput ? Lv2Port::Kind::AudioIn : Lv2Port::Kind::AudioOut;
        } else if (lilv_port_is_a(plugin_, p, control.node) && (isInput || isOutput)) {
            port.kind = isInput ? Lv2Port::Kind::ControlIn : Lv2Port::Kind::ControlOut;
        } else if (lilv_port_is_a(plugin_, p, cv.node)) {
            port.kind = Lv2Port::Kind::Cv;
        } else if (lilv_port_is_a(plugin_, p, atom.node)) {
            port.kind = isInput ? Lv2Port::Kind::EventsIn : Lv2Port::Kind::EventsOut;
            port.supportsMidi = lilv_port_supports_event(plugin_, p, midi.node);
        }
        port.minimum = minimum[i];
        port.maximum = maximum[i];
        port.defaultValue = defaults[i];
        port.toggled = lilv_port_has_property(plugin_, p, toggled.node);
        port.integer = lilv_port_has_property(plugin_, p, integer.node);
        port.logarithmic = lilv_port_has_property(plugin_, p, logarithmic.node);
        const Nodes units(lilv_port_get_value(plugin_, p, unit.node));
        if (units.nodes != nullptr && lilv_nodes_size(units.nodes) > 0) {
            port.unit = lilv_node_as_string(lilv_nodes_get_first(units.nodes));
        }
        // The default, or else the minimum, or else 0: without a default and with a minimum of 0.2
        // the control starts at 0.2. This keeps NaN out of the values the plug-in reads.
        const float start = !std::isnan(port.defaultValue) ? port.defaultValue
                            : !std::isnan(port.minimum)    ? port.minimum
                                                           : 0.0f;
        controls_[i] = start;
        if (port.kind == Lv2Port::Kind::ControlIn) {
            controlInputs_.push_back(static_cast<int>(i));
        } else if (port.kind == Lv2Port::Kind::AudioOut) {
            // Holds port indices in port order. The output numbers taken by audioOutput and
            // connectAudioOutput are positions in this list.
            audioOutputs_.push_back(static_cast<int>(i));
        } else if (port.kind == Lv2Port::Kind::EventsIn && eventsIn_ < 0 && port.supportsMidi) {
            // Only the first atom input that takes MIDI gets the host's events; writeEvents gives
            // the others empty sequences.
            eventsIn_ = static_cast<int>(i);
        }
    }
}

std::string Lv2Instance::uri() const {
    return lilv_node_as_uri(lilv_plugin_get_uri(plugin_));
}

std::string Lv2Instance::name() const {
    const Node name(lilv_plugin_get_name(plugin_));
    return name.node != nullptr ? lilv_node_as_string(name.node) : "";
}

std::string Lv2Instance::className() const {
    // A bundle loaded alone comes without the class hierarchy, where lilv knows no subclass.
    if (isInstrument()) {
        return "Instrument Plugin";
    }
    const LilvNode* label = lilv_plugin_class_get_label(lilv_plugin_get_class(plugin_));
    return label != nullptr ? lilv_node_as_string(label) : "";
}

// A minor version of 2 without a micro version gives "2.0". Without a minor version the result is
// empty, even if a micro version is stated.
std::string Lv2Instance::version() const {
    const auto number = [this](const char* uri) -> std::string {
        const Node predicate(world_->uri(uri));
        const Nodes values(lilv_plugin_get_value(plugin_, predicate.node));
        if (values.nodes == nullptr || lilv_nodes_size(values.nodes) == 0) {
            return {};
        }
        return lilv_node_as_string(lilv_nodes_get_first(values.nodes));
    };
    const std::string minor = number(LV2_CORE__minorVersion);
    const std::string micro = number(LV2_CORE__microVersion);
    return minor.empty() ? std::string() : minor + "." + (micro.empty() ? "0" : micro);
}

std::string Lv2Instance::bundlePath() const {
    // The parsed path is allocated by lilv, so it is copied and then released with lilv_free. A
    // URI that is no file URI gives null, and so an empty string.
    char* path =
        lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_bundle_uri(plugin_)), nullptr);
    std::string text = path != nullptr ? path : "";
    lilv_free(path);
    return text;
}

std::string Lv2Instance::binaryPath() const {
    const LilvNode* library = lilv_plugin_get_library_uri(plugin_);
    // The library URI may be null, when the plug-in names no binary; instantiate treats the empty
    // result as a failure.
    char* path =
        library != nullptr ? lilv_file_uri_parse(lilv_node_as_uri(library), nullptr) : nullptr;
    std::string text = path != nullptr ? path : "";
    lilv_free(path);
    return text;
}

std::vector<std::string> Lv2Instance::requiredFeatures() const {
    const Nodes nodes(lilv_plugin_get_required_features(plugin_));
    return uriList(nodes.nodes);
}

std::vector<std::string> Lv2Instance::optionalFeatures() const {
    const Nodes nodes(lilv_plugin_get_optional_features(plugin_));
    return uriList(nodes.nodes);
}

std::vector<std::string> Lv2Instance::uiUris() const {
    std::vector<std::string> list;
    // The collection belongs to the caller and is freed below, after the URIs have been copied
    // into the list.
    LilvUIs* uis = lilv_plugin_get_uis(plugin_);
    LILV_FOREACH(uis, i, uis) {
        list.emplace_back(lilv_node_as_uri(lilv_ui_get_uri(lilv_uis_get(uis, i))));
    }
    lilv_uis_free(uis);
    return list;
}

std::vector<Lv2UiInfo> Lv2Instance::uis() const {
    // Turns a file URI into a path; a null URI or one that is not a file gives an empty string.
    const auto path = [](const LilvNode* uri) {
        char* parsed =
            uri != nullptr ? lilv_file_uri_parse(lilv_node_as_uri(uri), nullptr) : nullptr;
        std::string text = parsed != nullptr ? parsed : "";
        lilv_free(parsed);
        return text;
    };
    std::vector<Lv2UiInfo> list;
    LilvUIs* uis = lilv_plugin_get_uis(plugin_);
    LILV_FOREACH(uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        Lv2UiInfo info;
        info.uri = lilv_node_as_uri(lilv_ui_get_uri(ui));
        // The classes belong to the UI, so they are not freed here. Only the first is reported
        // when a UI has several.
        const LilvNodes* classes = lilv_ui_get_classes(ui);
        if (classes != nullptr && lilv_nodes_size(classes) > 0) {
            info.type = lilv_node_as_uri(lilv_nodes_get_first(classes));
        }
        info.binaryPath = path(lilv_ui_get_binary_uri(ui));
        info.bundlePath = path(lilv_ui_get_bundle_uri(ui));
        list.push_back(info);
    }
    lilv_uis_free(uis);
    return list;
}

// Looks for the instrument class among the plug-in's stated rdf:type values instead of asking lilv
// for its class, so the answer does not depend on the class hierarchy being loaded.
bool Lv2Instance::isInstrument() const {
    const Node instrument(world_->uri(LV2_CORE__InstrumentPlugin));
    const Node type(world_->uri("http://www.w3.org/1999/02/22-rdf-syntax-ns#type"));
    const Nodes types(lilv_plugin_get_value(plugin_, type.node));
    return types.nodes != nullptr && lilv_nodes_contains(types.nodes, instrument.node);
}

float Lv2Instance::controlValue(std::uint32_t port) const {
    return port < controls_.size() ? controls_[port] : 0.0f;
}

void Lv2Instance::setControlValue(std::uint32_t port, float value) {
    // Ignores unknown indices and every port but control inputs, since an output's value is the
    // plug-in's to write. The value is stored as given, without being held to the port's range.
    if (port < ports_.size() && ports_[port].kind == Lv2Port::Kind::ControlIn) {
        controls_[port] = value;
    }
}

float Lv2Instance::portValueAt(const Lv2Port& port, float x) {
    // Missing limits are taken as 0 and 1, so a port without a range returns x itself when none of
    // the properties below applies.
    const double min = std::isnan(port.minimum) ? 0.0 : port.minimum;
    const double max = std::isnan(port.maximum) ? 1.0 : port.maximum;
    // A switch has only its two ends: 0.49 gives the minimum, 0.5 already the maximum.
    if (port.toggled) {
        return x < 0.5f ? static_cast<float>(min) : static_cast<float>(max);
    }
    // Equal steps of x multiply the value by equal factors: from 20 to 20000, x = 0.5 gives about
    // 632. The ratio needs a minimum above zero, so other ranges fall through to the linear
    // mapping.
    if (port.logarithmic && min > 0.0 && max > min) {
        return static_cast<float>(min * std::pow(max / min, static_cast<double>(x)));
    }
    // In double precision, rounded once: the same arithmetic as the instruments' own mapping.
    const auto value = static_cast<float>(min + static_cast<double>(x) * (max - min));
    // Halves go up: on a range of 0 to 5, x = 0.5 gives 2.5 and so 3.
    return port.integer ? std::floor(value + 0.5f) : value;
}

// active_ lets callers repeat activate or deactivate freely, as LV2 expects the plug-in's own
// calls to alternate. It also tells the destructor whether a deactivate is still due.
void Lv2Instance::activate() {
    if (!active_) {
        lilv_instance_activate(instance_);
        active_ = true;
    }
}

void Lv2Instance::deactivate() {
    if (active_) {
        lilv_instance_deactivate(instance_);
        active_ = false;
    }
}

// Refreshes every atom port for one block. It has to happen before each run, because the plug-in
// overwrites its output buffers and would otherwise find the last block's input events again.
void Lv2Instance::writeEvents(std::span<const EventBytes> events) {
    for (const std::uint32_t index : eventPorts_) {
        std::vector<std::uint64_t>& buffer = atoms_[index];
        if (ports_[index].kind == Lv2Port::Kind::EventsOut) {
            // An empty chunk as big as the buffer: the plug-in writes its sequence into it.
            auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
            // The atom's size leaves out its own header: a buffer of 1024 words offers 8192 - 8 =
            // 8184 bytes.
            atom->size = static_cast<std::uint32_t>(buffer.size() * 8 - sizeof(LV2_Atom));
            atom->type = world_->atomChunk;
            continue;
        }
        // With no MIDI input eventsIn_ is -1, which matches no index, so the events go nowhere.
        const std::span<const EventBytes> mine =
            static_cast<int>(index) == eventsIn_ ? events : std::span<const EventBytes>{};
        if (mine.empty()) {
            // What the forge writes for a sequence without events, written at once: most blocks
            // of a song bring none.
            const LV2_Atom_Sequence empty = {{sizeof(LV2_Atom_Sequence_Body), world_->atomSequence},
                                             {0, 0}};
            // Copied bytewise, because with an atomOffset of 4 the address is not aligned for the
            // structure's 64-bit members.
            std::memcpy(atomData(index), &empty, sizeof empty);
            continue;
        }
        // An upper bound, worked out before writing so that the forge does not run out of room:
        // 100 events of 3 bytes need 8192 + 100 * 35 = 11692 bytes.
        std::size_t needed = kMinAtomBytes;
        for (const EventBytes& event : mine) {
            needed += kBytesPerEvent + event.size;
        }
        // The spare word is not counted as room. For 11692 bytes the buffer grows to 1463 words,
        // of which 1462 offer 11696 bytes. Growing may move the memory, so the port is connected
        // again. Buffers do not shrink, so later blocks of that size allocate nothing.
        if ((buffer.size() - 1) * 8 < needed) {
            buffer.assign((needed + 7) / 8 + 1, 0);
            lilv_instance_connect_port(instance_, index, atomData(index));
        }
        lv2_atom_forge_set_buffer(&forge_, atomData(index), (buffer.size() - 1) * 8);
        LV2_Atom_Forge_Frame frame;
        // Unit 0 means that the time stamps count frames.
        lv2_atom_forge_sequence_head(&forge_, &frame, 0);
        for (const EventBytes& event : mine) {
            lv2_atom_forge_frame_time(&forge_, event.frame);
            // Only the header, stating the size of the bytes to come. lv2_atom_forge_write then
            // adds them and pads to 8 bytes, where the next event has to begin.
            lv2_atom_forge_atom(&forge_, event.size, world_->midiEvent);
            // An event without bytes ends with its header, which is already aligned, and its
            // pointer may be null.
            if (event.size > 0) {
                lv2_atom_forge_write(&forge_, event.bytes, event.size);
            }
        }
        // While the frame is on the forge's stack, each write adds to the sequence's size. Taking
        // it off ends that, and leaves no pointer to this local frame behind.
        lv2_atom_forge_pop(&forge_, &frame);
    }
}

// An input sequence's buffer holds one word more than it offers, for the offset.
std::uint8_t* Lv2Instance::atomData(std::uint32_t port) {
    // The mask keeps the shift within 0 to 7 bytes, which is what the one spare word can take.
    const auto offset = static_cast<std::size_t>(settings_.atomOffset & 7);
    return reinterpret_cast<std::uint8_t*>(atoms_[port].data()) + offset;
}

void Lv2Instance::prepare(std::span<const MidiMessage> messages, std::uint32_t frames) {
    // Every event inside the block, as LV2 asks: one past its end goes to its last frame.
    const std::int64_t last = frames > 0 ? std::int64_t{frames} - 1 : 0;
    // Sized before the loop, because pending_ keeps pointers into it; growing it along the way
    // could move the bytes and leave those pointers dangling.
    shortBytes_.resize(messages.size() * 3);
    pending_.clear();
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const MidiMessage& message = messages[i];
        std::uint8_t* bytes = &shortBytes_[i * 3];
        bytes[0] = message.status;
        bytes[1] = message.data1;
        bytes[2] = message.data2;
        // In a block of 256 frames, a message at -4 goes to frame 0 and one at 300 to 255.
        const std::int64_t at = message.deltaFrames < 0 ? 0 : message.deltaFrames;
        // All three bytes are stored, but the length passed on is the message's own, so a program
        // change sends two.
        pending_.push_back({at > last ? last : at, bytes, midiLength(message.status)});
    }
    writeEvents(pending_);
}

void Lv2Instance::prepareRaw(std::span<const RawMidiEvent> events, std::uint32_t frames) {
    (void)frames;
    // Frames and bytes go on as they are, with none of the limits prepare applies. The pointers
    // lead into the caller's vectors; writeEvents copies the bytes before this returns.
    pending_.clear();
    for (const RawMidiEvent& event : events) {
        pending_.push_back(
            {event.frame, event.bytes.data(), static_cast<std::uint32_t>(event.bytes.size())});
    }
    writeEvents(pending_);
}

// Expects an active instance and a prepare or prepareRaw for this same block, since nothing is
// refreshed here.
void Lv2Instance::runPrepared(std::uint32_t frames) {
    lilv_instance_run(instance_, frames);
}

void Lv2Instance::run(std::span<const MidiMessage> messages, std::uint32_t frames) {
    // The audio buffers and the maximum given to the plug-in end at blockSize. With 512, a call
    // for 600 frames runs 512, and prepare moves a message at 550 to frame 511.
    if (frames > static_cast<std::uint32_t>(settings_.blockSize)) {
        frames = static_cast<std::uint32_t>(settings_.blockSize);
    }
    prepare(messages, frames);
    runPrepared(frames);
}

void Lv2Instance::connectAudioOutput(int output, bool connected) {
    if (output < 0 || output >= static_cast<int>(audioOutputs_.size())) {
        return;
    }
    // output counts the audio outputs, not the ports: if these are ports 2 and 3, output 1 is port
    // 3.
    connectAudioOutputTo(output, connected ? audio_[audioOutputs_[output]].data() : nullptr);
}

void Lv2Instance::connectAudioOutputTo(int output, float* data) {
    if (output >= 0 && output < static_cast<int>(audioOutputs_.size())) {
        lilv_instance_connect_port(instance_, static_cast<std::uint32_t>(audioOutputs_[output]),
                                   data);
    }
}

std::span<const float> Lv2Instance::audioOutput(int output) const {
    if (output < 0 || output >= static_cast<int>(audioOutputs_.size())) {
        return {};
    }
    // Spans the whole blockSize. After a shorter run, the samples past its frames are not from
    // that block.
    return audio_[audioOutputs_[output]];
}

std::string Lv2Instance::saveState(std::string& error) {
    World& w = *world_;
    // lilv calls this for port values while it builds the state. Only control inputs answer; for
    // other ports the null with size and type 0 says there is no value to save. The pointer leads
    // to the live control, not a copy.
    const auto getValue = [](const char* symbol, void* self, std::uint32_t* size,
                             std::uint32_t* type) -> const void* {
        auto* instance = static_cast<Lv2Instance*>(self);
        for (const Lv2Port& port : instance->ports_) {
            if (port.kind == Lv2Port::Kind::ControlIn && port.symbol == symbol) {
                *size = sizeof(float);
                *type = instance->world_->atomFloat;
                return &instance->controls_[port.index];
            }
        }
        *size = 0;
        *type = 0;
        return nullptr;
    };
    const LV2_Feature mapFeature = {LV2_URID__map, w.urids.mapFeature()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    // The four nulls are directories for files, which this state does without. The flags ask the
    // plug-in for plain, portable values only, as the text may be read back elsewhere.
    LilvState* state = lilv_state_new_from_instance(
        plugin_, instance_, w.urids.mapFeature(), nullptr, nullptr, nullptr, nullptr, getValue,
        this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
    if (state == nullptr) {
        error = "lilv made no state of the instance";
        return {};
    }
    char* text = lilv_state_to_string(w.world, w.urids.mapFeature(), w.urids.unmapFeature(), state,
                                      "urn:orvanta:state", nullptr);
    // Released before the text is checked, so both ways out below leave nothing behind.
    lilv_state_free(state);
    if (text == nullptr) {
        error = "lilv could not write the state";
        return {};
    }
    std::string out = text;
    lilv_free(text);
    return out;
}

// lilv gives the plug-in its saved properties and passes each port value to setValue. LV2 does not
// allow a restore while the same instance is running, so the caller must keep the two apart.
bool Lv2Instance::restoreState(const std::string& text, std::string& error) {
    World& w = *world_;
    LilvState* state = lilv_state_new_from_string(w.world, w.urids.mapFeature(), text.c_str());
    if (state == nullptr) {
        error = "lilv could not read the state";
        return false;
    }
    const auto setValue = [](const char* symbol, void* self, const void* value, std::uint32_t size,
                             std::uint32_t type) {
        auto* instance = static_cast<Lv2Instance*>(self);
        const World& world = *instance->world_;
        float number = 0.0f;
        // Type and size must both agree before bytes are copied. Doubles and integers are
        // converted to float; a value of another type is skipped and the control keeps what it
        // had.
        if (type == world.atomFloat && size == sizeof(float)) {
            std::memcpy(&number, value, sizeof number);
        } else if (type == world.atomDouble && size == sizeof(double)) {
            double d;
            std::memcpy(&d, value, sizeof d);
            number = static_cast<float>(d);
        } else if (type == world.atomInt && size == sizeof(std::int32_t)) {
            std::int32_t i;
            std::memcpy(&i, value, sizeof i);
            number = static_cast<float>(i);
        } else {
            return;
        }
        // Ports are found by symbol, which LV2 keeps stable where an index may change. A symbol
        // that matches no control input changes nothing.
        for (const Lv2Port& port : instance->ports_) {
            if (port.kind == Lv2Port::Kind::ControlIn && port.symbol == symbol) {
                instance->controls_[port.index] = number;
            }
        }
    };
    const LV2_Feature mapFeature = {LV2_URID__map, w.urids.mapFeature()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    lilv_state_restore(state, instance_, setValue, this, 0, features);
    lilv_state_free(state);
    return true;
}

}  // namespace orvanta::host
