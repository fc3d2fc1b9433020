// Coordinate systems and transformations through PROJ: each object is held by a handle that
// destroys it, and every object of a run shares one context. PROJ is not linked: the library
// the build found (MV72_PROJ_LIBRARY, its soname) is opened at the first use of a system, so
// that a run without one never loads it and the forty libraries it links.
#include "crs/CoordinateSystem.h"

#include "failure/Failure.h"
#include "system/SharedLibrary.h"

#include <proj.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace mv72::host::crs {

namespace {

// The functions of PROJ this host calls.
#define MV72_PROJ_FUNCTIONS(X)                                                                     \
    X(proj_as_wkt)                                                                                 \
    X(proj_context_create)                                                                         \
    X(proj_context_destroy)                                                                        \
    X(proj_context_errno)                                                                          \
    X(proj_context_errno_string)                                                                   \
    X(proj_coord)                                                                                  \
    X(proj_coordoperation_get_accuracy)                                                            \
    X(proj_coordoperation_has_ballpark_transformation)                                             \
    X(proj_create)                                                                                 \
    X(proj_create_crs_to_crs_from_pj)                                                              \
    X(proj_create_from_database)                                                                   \
    X(proj_create_operation_factory_context)                                                       \
    X(proj_create_operations)                                                                      \
    X(proj_crs_get_sub_crs)                                                                        \
    X(proj_destroy)                                                                                \
    X(proj_get_id_auth_name)                                                                       \
    X(proj_get_id_code)                                                                            \
    X(proj_get_name)                                                                               \
    X(proj_get_type)                                                                               \
    X(proj_is_crs)                                                                                 \
    X(proj_list_destroy)                                                                           \
    X(proj_list_get)                                                                               \
    X(proj_list_get_count)                                                                         \
    X(proj_log_func)                                                                               \
    X(proj_normalize_for_visualization)                                                            \
    X(proj_operation_factory_context_destroy)                                                      \
    X(proj_operation_factory_context_set_grid_availability_use)                                    \
    X(proj_operation_factory_context_set_spatial_criterion)                                        \
    X(proj_trans)

// PROJ opened, and its functions each typed by its declaration in proj.h, so that the compiler
// checks every call as it would a linked one.
class Library {
public:
    Library() {
        if (!m_library.Loaded()) {
            m_error = m_library.Error();
            return;
        }
#define MV72_PROJ_FIND(name)                                                                       \
    if (!(name = m_library.Find<decltype(&::name)>(#name)) && m_error.empty())                     \
        m_error = MV72_PROJ_LIBRARY " has no " #name;
        MV72_PROJ_FUNCTIONS(MV72_PROJ_FIND)
#undef MV72_PROJ_FIND
    }

#define MV72_PROJ_POINTER(name) decltype(&::name) name = nullptr;
    MV72_PROJ_FUNCTIONS(MV72_PROJ_POINTER)
#undef MV72_PROJ_POINTER

    // Why PROJ cannot be used, in the system's words; empty where it can.
    const std::string& Error() const {
        return m_error;
    }

private:
    system::SharedLibrary m_library{MV72_PROJ_LIBRARY};
    std::string m_error;
};

// The library, opened on the first call, whether or not it could be.
const Library& Opened() {
    static const Library library;
    return library;
}

// The library, where it could be opened; a Failure says why not.
const Library& Proj() {
    const Library& library = Opened();
    if (!library.Error().empty())
        throw Failure("PROJ could not be loaded (" + library.Error() + ")");
    return library;
}

struct ContextDeleter {
    void operator()(PJ_CONTEXT* context) const { Opened().proj_context_destroy(context); }
};
struct ObjectDeleter {
    void operator()(PJ* object) const { Opened().proj_destroy(object); }
};
struct ListDeleter {
    void operator()(PJ_OBJ_LIST* list) const { Opened().proj_list_destroy(list); }
};
struct FactoryDeleter {
    void operator()(PJ_OPERATION_FACTORY_CONTEXT* factory) const {
        Opened().proj_operation_factory_context_destroy(factory);
    }
};
using Object = std::unique_ptr<PJ, ObjectDeleter>;

// PROJ's own logging stays quiet: what went wrong is said once, in this program's words and
// PROJ's.
void Quiet(void*, int, const char*) {}

// One context for the run, made on first use; PROJ objects are used on one thread.
PJ_CONTEXT* Context() {
    static const std::unique_ptr<PJ_CONTEXT, ContextDeleter> context = [] {
        const Library& proj = Proj();
        PJ_CONTEXT* made = proj.proj_context_create();
        proj.proj_log_func(made, nullptr, Quiet);
        return std::unique_ptr<PJ_CONTEXT, ContextDeleter>(made);
    }();
    return context.get();
}

// PROJ's words on what went wrong last, where it has any beyond a number.
std::string LastError() {
    const Library& proj = Proj();
    const int error = proj.proj_context_errno(Context());
    const char* text = error != 0 ? proj.proj_context_errno_string(Context(), error) : nullptr;
    if (!text || std::string_view(text).rfind("Unknown error", 0) == 0)
        return "";
    return text;
}

// What else AUTHORITY:CODE names, where it names no system: an operation, a datum, an
// ellipsoid. PROJ reads AUTHORITY:CODE as a system only.
Object OtherObject(const std::string& definition) {
    const std::size_t colon = definition.find(':');
    if (colon == std::string::npos || colon == 0 ||
        definition.find_first_not_of("0123456789", colon + 1) != std::string::npos)
        return nullptr;
    const Library& proj = Proj();
    const std::string authority = definition.substr(0, colon), code = definition.substr(colon + 1);
    for (const PJ_CATEGORY category : {PJ_CATEGORY_COORDINATE_OPERATION, PJ_CATEGORY_DATUM,
                                       PJ_CATEGORY_ELLIPSOID, PJ_CATEGORY_PRIME_MERIDIAN})
        if (Object object{proj.proj_create_from_database(Context(), authority.c_str(), code.c_str(),
                                                         category, 0, nullptr)})
            return object;
    proj.proj_context_errno(Context());
    return nullptr;
}

// The text PROJ is given: a file's contents where the definition names a file (WKT), and a
// PROJ string that names a system, as cs2cs takes it, with +type=crs where it has none.
std::string DefinitionText(const std::string& definition) {
    std::error_code error;
    if (definition.find('\n') == std::string::npos &&
        std::filesystem::is_regular_file(std::filesystem::u8path(definition), error)) {
        std::ifstream file(std::filesystem::u8path(definition), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    if (!definition.empty() && definition[0] == '+' &&
        definition.find("+type=crs") == std::string::npos)
        return definition + " +type=crs";
    return definition;
}

bool IsGeographic(const PJ* crs) {
    switch (Proj().proj_get_type(crs)) {
    case PJ_TYPE_GEOGRAPHIC_CRS:
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
    case PJ_TYPE_GEOCENTRIC_CRS:
        return true;
    default:
        return false;
    }
}

std::string Accuracy(double metres) {
    if (metres < 0)
        return "accuracy unknown";
    std::ostringstream text;
    text << "accuracy " << metres << " m";
    return text.str();
}

} // namespace

std::string Unavailable() {
    const std::string& error = Opened().Error();
    return error.empty() ? "" : "which could not be loaded (" + error + ")";
}

struct CoordinateSystem::Impl {
    Object crs;
    std::string name;
    bool geographic = false;
    std::optional<int> epsg;
};

CoordinateSystem::CoordinateSystem(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
CoordinateSystem::~CoordinateSystem() = default;

std::unique_ptr<CoordinateSystem> CoordinateSystem::Read(const std::string& definition) {
    const Library& proj = Proj();
    PJ_CONTEXT* const context = Context();
    auto impl = std::make_unique<Impl>();
    impl->crs.reset(proj.proj_create(context, DefinitionText(definition).c_str()));
    if (!impl->crs)
        impl->crs = OtherObject(definition);
    if (!impl->crs) {
        const std::string why = LastError();
        throw Failure("\"" + definition + "\" is no coordinate system PROJ knows" +
                      (why.empty() ? "" : " (" + why + ")"));
    }
    const char* name = proj.proj_get_name(impl->crs.get());
    impl->name = name ? name : "";
    if (!proj.proj_is_crs(impl->crs.get()))
        throw Failure("\"" + definition + "\" names " +
                      (impl->name.empty() ? "something" : "\"" + impl->name + "\"") +
                      ", which is no coordinate system");
    // A compound system's place is its horizontal part's.
    Object horizontal;
    const PJ* place = impl->crs.get();
    if (proj.proj_get_type(place) == PJ_TYPE_COMPOUND_CRS) {
        horizontal.reset(proj.proj_crs_get_sub_crs(context, place, 0));
        if (horizontal)
            place = horizontal.get();
    }
    impl->geographic = IsGeographic(place);
    const char* authority = proj.proj_get_id_auth_name(impl->crs.get(), 0);
    const char* code = proj.proj_get_id_code(impl->crs.get(), 0);
    if (authority && code && std::string_view(authority) == "EPSG")
        impl->epsg = std::atoi(code);
    return std::unique_ptr<CoordinateSystem>(new CoordinateSystem(std::move(impl)));
}

const std::string& CoordinateSystem::Name() const {
    return m_impl->name;
}
bool CoordinateSystem::Geographic() const {
    return m_impl->geographic;
}
std::optional<int> CoordinateSystem::Epsg() const {
    return m_impl->epsg;
}

std::string CoordinateSystem::Identifier() const {
    if (m_impl->epsg)
        return "urn:ogc:def:crs:EPSG::" + std::to_string(*m_impl->epsg);
    // On one line: a document holds it as an attribute or a string.
    const char* const options[] = {"MULTILINE=NO", nullptr};
    const Library& proj = Proj();
    const char* wkt = proj.proj_as_wkt(Context(), m_impl->crs.get(), PJ_WKT1_GDAL, options);
    if (!wkt)
        wkt = proj.proj_as_wkt(Context(), m_impl->crs.get(), PJ_WKT2_2019, options);
    return wkt ? wkt : m_impl->name;
}

struct Transformation::Impl {
    Object operation;
    std::string description;
};

Transformation::Transformation(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Transformation::~Transformation() = default;

std::unique_ptr<Transformation> Transformation::Between(const CoordinateSystem& from,
                                                        const CoordinateSystem& to,
                                                        bool allowBallpark) {
    const Library& proj = Proj();
    PJ_CONTEXT* const context = Context();
    const PJ* const source = from.Inner().crs.get();
    const PJ* const target = to.Inner().crs.get();
    // The candidates, best first, as cs2cs weighs them: the best one names what is done.
    const std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, FactoryDeleter> factory(
        proj.proj_create_operation_factory_context(context, nullptr));
    proj.proj_operation_factory_context_set_grid_availability_use(
        context, factory.get(), PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
    proj.proj_operation_factory_context_set_spatial_criterion(
        context, factory.get(), PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
    const std::unique_ptr<PJ_OBJ_LIST, ListDeleter> candidates(
        proj.proj_create_operations(context, source, target, factory.get()));
    const Object best(candidates && proj.proj_list_get_count(candidates.get()) > 0
                          ? proj.proj_list_get(context, candidates.get(), 0)
                          : nullptr);
    if (!best)
        throw Failure("PROJ knows no transformation from \"" + from.Name() + "\" to \"" +
                      to.Name() + "\"");
    const char* name = proj.proj_get_name(best.get());
    const std::string named = name ? name : "";
    // A conversion (a projection and its inverse, on one datum) is exact; PROJ gives it no
    // accuracy.
    const std::string accuracy =
        proj.proj_get_type(best.get()) == PJ_TYPE_CONVERSION
            ? std::string("exact, on one datum")
            : Accuracy(proj.proj_coordoperation_get_accuracy(context, best.get()));
    if (proj.proj_coordoperation_has_ballpark_transformation(context, best.get()) &&
        !allowBallpark) {
        throw Failure("PROJ knows only a ballpark transformation from \"" + from.Name() +
                      "\" to \"" + to.Name() + "\", with no datum shift between them: \"" + named +
                      "\" (" + accuracy + "); --allow-ballpark takes it");
    }
    // The transformation cs2cs makes, each point by the best candidate whose area holds it, and
    // its axes in the order of a map: easting first, longitude first.
    const Object chosen(
        proj.proj_create_crs_to_crs_from_pj(context, source, target, nullptr, nullptr));
    Object normal(chosen ? proj.proj_normalize_for_visualization(context, chosen.get()) : nullptr);
    if (!normal)
        throw Failure("PROJ cannot transform from \"" + from.Name() + "\" to \"" + to.Name() +
                      "\"" + (LastError().empty() ? "" : " (" + LastError() + ")"));
    auto impl = std::make_unique<Impl>();
    impl->operation = std::move(normal);
    impl->description = "\"" + named + "\" (" + accuracy + ")";
    return std::unique_ptr<Transformation>(new Transformation(std::move(impl)));
}

const std::string& Transformation::Description() const {
    return m_impl->description;
}

bool Transformation::Apply(double& north, double& east) const {
    const Library& proj = Opened();
    PJ_COORD coordinate = proj.proj_coord(east, north, 0, 0);
    coordinate = proj.proj_trans(m_impl->operation.get(), PJ_FWD, coordinate);
    if (!std::isfinite(coordinate.xy.x) || !std::isfinite(coordinate.xy.y) ||
        coordinate.xy.x == HUGE_VAL)
        return false;
    east = coordinate.xy.x;
    north = coordinate.xy.y;
    return true;
}

} // namespace mv72::host::crs
