// Which kind of unit each object of a flowsheet is, and the model type the document gives it:
// the columns this program reads by their own names, any other unit by its class name.

#include "classify.h"

#include "dwsim/names.h"

#include <algorithm>

namespace dwsim::detail {
namespace {

std::string upper12(std::string_view s)
{
    std::string t = ascii_upper(s);
    std::erase(t, '-');
    return t.substr(0, 12);
}

} // namespace

std::string_view class_name(std::string_view type)
{
    const auto dot = type.rfind('.');
    return dot == std::string_view::npos ? type : type.substr(dot + 1);
}

bool is_true(std::string_view s)
{
    return s == "true" || s == "True";
}

bool classify(pugi::xml_node obj, Block& b)
{
    const std::string_view cls = class_name(child_text(obj, "Type"));
    if (cls == "MaterialStream" || cls == "EnergyStream")
        return false;
    if (cls == "DistillationColumn") {
        if (is_true(child_text(obj, "ReboiledAbsorber")))
            b.kind = Kind::ReboiledAbsorber;
        else if (is_true(child_text(obj, "RefluxedAbsorber")))
            b.kind = Kind::RefluxedAbsorber;
        else
            b.kind = Kind::Distillation;
    } else if (cls == "AbsorptionColumn") {
        b.kind = Kind::Absorber;
    } else if (cls == "ReboiledAbsorber") {
        b.kind = Kind::ReboiledAbsorber;
    } else if (cls == "RefluxedAbsorber") {
        b.kind = Kind::RefluxedAbsorber;
    } else if (cls == "ShortcutColumn") {
        b.kind = Kind::Shortcut;
    } else if (cls == "CapeOpenUO" &&
               std::string_view(obj.child("CAPEOPEN_Object_Info").child_value("Name"))
                       .find("ChemSep") != std::string_view::npos) {
        b.kind = Kind::ChemSep;
    }
    switch (b.kind) {
    case Kind::Distillation:
        b.type = "DISTILLATION";
        break;
    case Kind::Absorber:
        b.type = "ABSORBER";
        break;
    case Kind::ReboiledAbsorber:
        b.type = "REB-ABSORBER";
        break;
    case Kind::RefluxedAbsorber:
        b.type = "REF-ABSORBER";
        break;
    case Kind::ChemSep:
        b.type = "CHEMSEP";
        break;
    case Kind::Shortcut:
        b.type = "SHORTCUT";
        break;
    case Kind::Other:
        b.type = upper12(cls);
        // A CAPE-OPEN unit says what it is by its own name ("Thermal Energy Mixer").
        if (cls == "CapeOpenUO")
            if (std::string t = ascii_upper(child_text(obj.child("CAPEOPEN_Object_Info"), "Name"));
                !t.empty())
                b.type = t.substr(0, 12);
        break;
    }
    if (b.type.empty())
        b.type = "UNIT";
    return true;
}

} // namespace dwsim::detail
