#include "dwsim/thermo.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using dwsim::CompoundData;
using dwsim::IdealModel;
using dwsim::ThermoError;

// A compound element in the shape DWSIM writes (only the elements the model reads).
std::string compound_xml(const std::string& body)
{
    return "<Compound>" + body + "</Compound>";
}

CompoundData parse(const std::string& xml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return dwsim::read_compound(doc.first_child());
}

std::string el(const std::string& name, const std::string& value)
{
    return "<" + name + ">" + value + "</" + name + ">";
}

// ChemSep-database compound: Cp equation 16 (J/kmol/K), heat of vaporisation equation 106
// (J/kmol), liquid density equation 105 (kmol/m3), coefficients as DWSIM flowsheets carry them.
struct ChemSepCompound {
    const char *name, *cas, *mw, *tc, *pc, *tb;
    const char* cp[5];
    const char* hv[5];
    const char* rho[4];
};

const ChemSepCompound methane{"Methane",
                              "74-82-8",
                              "16.04246",
                              "190.56",
                              "4599000",
                              "111.66",
                              {"33151.9", "-1220.001", "12.0907", "-0.000384791", "9.896403E-08"},
                              {"14418000", "2.3055", "-5.4199", "5.658", "-2.1286"},
                              {"1.894", "0.23603", "191.05", "0.21974"}};
const ChemSepCompound propane{"Propane",
                              "74-98-6",
                              "44.09562",
                              "369.83",
                              "4248000",
                              "231.02",
                              {"37840.4", "-445.5789", "11.83871", "0.000653764", "-2.200137E-07"},
                              {"30459000", "1.2001", "-2.1107", "1.9732", "-0.65316"},
                              {"1.3186", "0.27005", "369.86", "0.27852"}};
const ChemSepCompound butane{"N-butane",
                             "106-97-8",
                             "58.1222",
                             "425.12",
                             "3796000",
                             "272.66",
                             {"44749.95", "-338.1412", "11.81452", "0.00097744", "-3.359129E-07"},
                             {"36258000", "0.83741", "-0.83676", "0.41526", "-0.007606"},
                             {"1.0023", "0.26457", "425.17", "0.27138"}};
const ChemSepCompound water{"Water",
                            "7732-18-5",
                            "18.015",
                            "647.14",
                            "22064000",
                            "373.15",
                            {"33200", "-878.9001", "8.436956", "0.00207627", "-6.467085E-07"},
                            {"59640000", "0.86515", "-1.1134", "0.67764", "-0.026925"},
                            {"1.894", "0.23603", "191.05", "0.21974"}};
const ChemSepCompound benzene{"Benzene",
                              "71-43-2",
                              "78.114",
                              "562.05",
                              "4895000",
                              "353.24",
                              {"34010.24", "-588.0978", "12.81777", "-0.000197306", "5.142899E-08"},
                              {"48810000", "0.61066", "-0.25882", "0.032238", "0.022475"},
                              {"0.99938", "0.26348", "562.05", "0.27856"}};
const ChemSepCompound methanol{
    "Methanol",
    "67-56-1",
    "32.04186",
    "512.64",
    "8097000",
    "337.69",
    {"36313.16", "-680.4577", "11.10203", "0.000756766", "-2.902645E-07"},
    {"58058000", "0.87168", "-0.81501", "0.1695", "0.17846"},
    {"1.7918", "0.23929", "512.64", "0.21078"}};
const ChemSepCompound nitrogen{"Nitrogen",
                               "7727-37-9",
                               "28.0134",
                               "126.2",
                               "3398000",
                               "77.35",
                               {"29103.63", "-2305.946", "11.31935", "-0.00100557", "1.706099E-07"},
                               {"27284000", "7.8021", "-19.125", "19.518", "-7.5428"},
                               {"2.435", "0.25137", "126.27", "0.249"}};

std::string chemsep_xml(const ChemSepCompound& c)
{
    std::string s = el("Name", c.name) + el("CAS_Number", c.cas) + el("OriginalDB", "ChemSep") +
                    el("Molar_Weight", c.mw) + el("Critical_Temperature", c.tc) +
                    el("Critical_Pressure", c.pc) + el("Normal_Boiling_Point", c.tb) +
                    el("IdealgasCpEquation", "16") + el("VaporizationEnthalpyEquation", "106") +
                    el("LiquidDensityEquation", "105") + el("LiquidHeatCapacityEquation", "16");
    const char* letters = "ABCDE";
    for (int i = 0; i < 5; ++i) {
        s += el(std::string("Ideal_Gas_Heat_Capacity_Const_") + letters[i], c.cp[i]);
        s += el(std::string("HVap_") + letters[i], c.hv[i]);
        if (i < 4)
            s += el(std::string("Liquid_Density_Const_") + letters[i], c.rho[i]);
    }
    return compound_xml(s);
}

IdealModel model_of(std::initializer_list<const ChemSepCompound*> list)
{
    std::vector<CompoundData> data;
    for (const auto* c : list)
        data.push_back(parse(chemsep_xml(*c)));
    return IdealModel(std::move(data));
}

TEST(CompoundData, ReadsTheElementsTheModelNeeds)
{
    const CompoundData c = parse(chemsep_xml(methanol));
    EXPECT_EQ(c.name, "Methanol");
    EXPECT_EQ(c.cas, "67-56-1");
    EXPECT_EQ(c.database, "ChemSep");
    EXPECT_DOUBLE_EQ(c.molecular_weight, 32.04186);
    EXPECT_DOUBLE_EQ(c.critical_temperature, 512.64);
    EXPECT_DOUBLE_EQ(c.critical_pressure, 8097000);
    EXPECT_DOUBLE_EQ(c.normal_boiling_point, 337.69);
    EXPECT_EQ(c.ideal_gas_cp.equation, "16");
    EXPECT_DOUBLE_EQ(c.ideal_gas_cp.e, -2.902645E-07);
    EXPECT_EQ(c.vaporisation.equation, "106");
    EXPECT_DOUBLE_EQ(c.vaporisation.a, 58058000);
}

// Ideal-gas enthalpy H(T) - H(298.15 K) against NIST-JANAF Thermochemical Tables, 4th ed.
// (Chase 1998): methane and water.
TEST(IdealModel, IdealGasEnthalpyAgreesWithJanaf)
{
    const IdealModel m = model_of({&methane, &water});
    struct Case {
        std::size_t compound;
        double t, published; // K, J/kmol
    };
    const Case cases[] = {
        {0, 500, 8.200e6}, {0, 1000, 38.179e6}, {1, 500, 6.925e6}, {1, 1000, 26.000e6}};
    for (const auto& c : cases)
        EXPECT_NEAR(m.ideal_gas_enthalpy(c.compound, c.t), c.published, 0.01 * c.published)
            << "compound " << c.compound << " at " << c.t << " K";
}

// Ideal-gas heat capacities against the values compiled in the NIST Chemistry WebBook
// (propane: Chao, Wilhoit and Hall 1973; n-butane: Chen, Wilhoit and Zwolinski 1975), J/mol/K.
// The database's fits lie up to 2.8 % from these tables near room temperature, closer above.
TEST(IdealModel, IdealGasHeatCapacityAgreesWithPublishedTables)
{
    const IdealModel m = model_of({&propane, &butane});
    struct Case {
        std::size_t compound;
        double t, published;
    };
    const Case cases[] = {{0, 298.15, 73.60}, {0, 400, 94.01},  {0, 600, 128.70},
                          {1, 298.15, 98.49}, {1, 400, 124.77}, {1, 500, 148.66}};
    for (const auto& c : cases)
        EXPECT_NEAR(m.ideal_gas_cp(c.compound, c.t) / 1000, c.published, 0.03 * c.published)
            << "compound " << c.compound << " at " << c.t << " K";
    // The enthalpy is the heat capacity's integral: compare with the published table's own
    // trapezoid between 400 and 500 K (n-butane), which overestimates a concave Cp slightly.
    const double h = m.ideal_gas_enthalpy(1, 500) - m.ideal_gas_enthalpy(1, 400);
    EXPECT_NEAR(h / 1000, 0.5 * (124.77 + 148.66) * 100, 0.01 * 13671.5);
}

// Heats of vaporisation at the normal boiling point, kJ/mol (Majer and Svoboda 1985, as given in
// the NIST Chemistry WebBook; water from the steam tables).
TEST(IdealModel, HeatOfVaporisationAtTheBoilingPoint)
{
    const IdealModel m = model_of({&water, &benzene, &methanol, &propane, &butane});
    struct Case {
        std::size_t compound;
        double t, published;
    };
    const Case cases[] = {{0, 373.15, 40.66},
                          {1, 353.3, 30.72},
                          {2, 337.8, 35.21},
                          {3, 231.1, 19.04},
                          {4, 272.7, 22.44}};
    for (const auto& c : cases)
        EXPECT_NEAR(m.heat_of_vaporisation(c.compound, c.t) / 1e6, c.published, 0.02 * c.published)
            << "compound " << c.compound;
}

TEST(IdealModel, ReferenceStateAndMixingTerms)
{
    const IdealModel m = model_of({&benzene, &methanol});
    const std::vector<double> pure{1, 0}, half{0.5, 0.5};
    EXPECT_NEAR(m.vapour_enthalpy(298.15, pure), 0, 1e-9);
    EXPECT_NEAR(m.vapour_entropy(298.15, 101325, pure), 0, 1e-9);
    // Pressure term -R ln(P/P0), R = 8.314 kJ/kmol/K as DWSIM writes it.
    EXPECT_NEAR(m.vapour_entropy(298.15, 1013250, pure), -8314 * std::log(10.0), 1e-6);
    // DWSIM's mixing term weighs each compound by M_mix / M_i.
    const double mmix = 0.5 * 78.114 + 0.5 * 32.04186;
    const double mixing = -8314 * 0.5 * std::log(0.5) * (mmix / 78.114 + mmix / 32.04186);
    EXPECT_NEAR(m.vapour_entropy(298.15, 101325, half), mixing, 1e-6);
    // Enthalpies mix by mole fraction; the liquid sits a heat of vaporisation below the vapour,
    // plus P v.
    const double t = 350, p = 2e5;
    EXPECT_NEAR(m.vapour_enthalpy(t, half),
                0.5 * m.ideal_gas_enthalpy(0, t) + 0.5 * m.ideal_gas_enthalpy(1, t), 1e-6);
    const double v = mmix * (0.5 / m.liquid_density(0, t) + 0.5 / m.liquid_density(1, t));
    const double hvap = 0.5 * m.heat_of_vaporisation(0, t) + 0.5 * m.heat_of_vaporisation(1, t);
    EXPECT_NEAR(m.liquid_enthalpy(t, p, half), m.vapour_enthalpy(t, half) - hvap + p * v, 1e-6);
    EXPECT_NEAR(m.liquid_entropy(t, p, half), m.vapour_entropy(t, p, half) - hvap / t + p * v / t,
                1e-9);
    IdealModel old = m;
    old.set_liquid_pressure_term(false);
    EXPECT_NEAR(old.liquid_enthalpy(t, p, half), m.vapour_enthalpy(t, half) - hvap, 1e-6);
}

// Above its critical temperature a compound's heat-of-vaporisation correlation has no real value
// (a negative base to a fractional power); DWSIM counts it as zero, so dissolved nitrogen in a
// liquid carries its ideal-gas enthalpy. The result must be finite, never NaN.
TEST(IdealModel, SupercriticalCompoundInALiquid)
{
    const IdealModel m = model_of({&nitrogen, &benzene});
    EXPECT_EQ(m.heat_of_vaporisation(0, 300), 0.0);
    EXPECT_GT(m.heat_of_vaporisation(0, 100), 0.0);
    const std::vector<double> x{0.01, 0.99};
    const double h = m.liquid_enthalpy(300, 101325, x);
    ASSERT_TRUE(std::isfinite(h));
    const double only_benzene =
        0.99 * (m.ideal_gas_enthalpy(1, 300) - m.heat_of_vaporisation(1, 300));
    EXPECT_NEAR(h - 101325 * (0.01 * 28.0134 + 0.99 * 78.114) * 0.99 / m.liquid_density(1, 300),
                only_benzene + 0.01 * m.ideal_gas_enthalpy(0, 300), 1e-6);
    EXPECT_TRUE(std::isfinite(m.liquid_entropy(300, 101325, x)));
}

// The shapes of the other databases: DWSIM's own (polynomial in kJ/kmol/K, no equation number),
// a user compound with only a heat of vaporisation at the boiling point (kJ/kg), a text formula.
TEST(IdealModel, OtherDatabaseShapes)
{
    // Methane in DWSIM's legacy polynomial (kJ/kmol/K), and its heat of vaporisation
    // A (1 - Tr)^(B + C Tr + D Tr^2) in J/kmol.
    const std::string legacy = compound_xml(
        el("Name", "Metano") + el("OriginalDB", "DWSIM") + el("Molar_Weight", "16.043") +
        el("Critical_Temperature", "190.56") + el("Critical_Pressure", "4599000") +
        el("Normal_Boiling_Point", "111.66") + el("IdealgasCpEquation", "") +
        el("Ideal_Gas_Heat_Capacity_Const_A", "34.942") +
        el("Ideal_Gas_Heat_Capacity_Const_B", "-0.039957") +
        el("Ideal_Gas_Heat_Capacity_Const_C", "0.00019184") +
        el("Ideal_Gas_Heat_Capacity_Const_D", "-1.5303E-07") +
        el("Ideal_Gas_Heat_Capacity_Const_E", "3.9321E-11") + el("HVap_A", "10194000") +
        el("HVap_B", "0.26087") + el("HVap_C", "-0.14694") + el("HVap_D", "0.22154"));
    // A user compound: Cp as a text formula in kJ/kmol/K, heat of vaporisation only at Tb.
    const std::string user =
        compound_xml(el("Name", "MyOil") + el("OriginalDB", "User") + el("Molar_Weight", "100") +
                     el("Critical_Temperature", "600") + el("Critical_Pressure", "3000000") +
                     el("Normal_Boiling_Point", "400") + el("IdealgasCpEquation", "Cp = A + B*T") +
                     el("Ideal_Gas_Heat_Capacity_Const_A", "100") +
                     el("Ideal_Gas_Heat_Capacity_Const_B", "0.2") +
                     el("VaporizationEnthalpyEquation", "") + el("HVap_A", "300"));
    // A petroleum fraction: Lee and Kesler's heat capacity from the Watson and acentric factors
    // (evaluated with T in K, as DWSIM does), heat of vaporisation in kJ/kg at Tb.
    const std::string fraction =
        compound_xml(el("Name", "NBP_61") + el("OriginalDB", "DWSIM") + el("IsPF", "1") +
                     el("Molar_Weight", "78.779985") + el("Critical_Temperature", "514.621763") +
                     el("Critical_Pressure", "3000000") + el("Normal_Boiling_Point", "334.304516") +
                     el("Acentric_Factor", "0.232933") + el("PF_Watson_K", "11.654454") +
                     el("HVap_A", "356.390404"));
    const IdealModel m({parse(legacy), parse(user), parse(fraction)});
    EXPECT_NEAR(m.ideal_gas_cp(2, 300), 93198.2, 0.1);
    EXPECT_NEAR(m.heat_of_vaporisation(2, 334.304516), 356.390404 * 78.779985 * 1000, 1e-3);
    EXPECT_NEAR(m.ideal_gas_enthalpy(0, 500), 8.200e6, 0.01 * 8.200e6); // JANAF, as above
    EXPECT_NEAR(m.heat_of_vaporisation(0, 111.66), 8.19e6, 0.02 * 8.19e6);
    EXPECT_NEAR(m.ideal_gas_cp(1, 300), (100 + 0.2 * 300) * 1000, 1e-6);
    // 300 kJ/kg at Tb, Watson's exponent 0.375 elsewhere.
    EXPECT_NEAR(m.heat_of_vaporisation(1, 400), 300 * 100 * 1000, 1e-3);
    EXPECT_NEAR(m.heat_of_vaporisation(1, 500),
                30e6 * std::pow((1 - 500.0 / 600) / (1 - 400.0 / 600), 0.375), 1e-3);
}

// What the importer turns into a reason: each failure names the compound and what is missing.
TEST(IdealModel, MissingDataGivesAReason)
{
    struct Case {
        std::string xml, reason;
    };
    const std::string base = el("Molar_Weight", "50") + el("Critical_Temperature", "500") +
                             el("Critical_Pressure", "4000000") + el("Normal_Boiling_Point", "350");
    const Case cases[] = {
        {compound_xml(el("Name", "Salt") + el("OriginalDB", "Aqueous Salts") + base),
         "compound \"Salt\" comes from the database \"Aqueous Salts\""},
        // A salt with neither a heat capacity correlation nor its own constant.
        {compound_xml(el("Name", "Brine") + el("OriginalDB", "Electrolytes") + base),
         "compound \"Brine\" has no ideal-gas heat capacity equation"},
        {compound_xml(el("Name", "X") + el("OriginalDB", "ChemSep") + base +
                      el("IdealgasCpEquation", "0")),
         "compound \"X\" has no ideal-gas heat capacity equation"},
        {compound_xml(el("Name", "Y") + el("OriginalDB", "User") + el("Molar_Weight", "50") +
                      el("Critical_Temperature", "500") + el("Normal_Boiling_Point", "350") +
                      el("IdealgasCpEquation", "4") + el("Ideal_Gas_Heat_Capacity_Const_A", "3e4") +
                      el("VaporizationEnthalpyEquation", "") + el("HVap_A", "0") +
                      el("Critical_Pressure", "")),
         "compound \"Y\" has no heat of vaporisation"},
        {compound_xml(el("Name", "Z") + el("OriginalDB", "KDB") + base +
                      el("IdealgasCpEquation", "Cp = A + B*T where T in K and Cp in kJ/kmol.K")),
         "names units"},
        {compound_xml(el("Name", "W") + el("Critical_Temperature", "500")),
         "compound \"W\" has no Molar_Weight"},
        {compound_xml(el("Name", "V") + el("Molar_Weight", "NaN") +
                      el("Critical_Temperature", "500")),
         "compound \"V\": Molar_Weight is not a number"},
        {compound_xml(el("Molar_Weight", "10")), "a compound has no Name"},
    };
    for (const auto& c : cases) {
        try {
            IdealModel m({parse(c.xml)});
            const std::vector<double> pure{1.0};
            m.liquid_enthalpy(350, 101325, pure);
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ThermoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << e.what() << "\n  expected: " << c.reason;
        }
    }
}

// A compound that cannot be evaluated stops only the mixtures that hold it.
TEST(IdealModel, AnUnusableCompoundMattersOnlyWhenPresent)
{
    const std::string salt =
        compound_xml(el("Name", "Salt") + el("OriginalDB", "Electrolytes") +
                     el("Molar_Weight", "58.44") + el("Critical_Temperature", "3400"));
    const IdealModel m({parse(chemsep_xml(benzene)), parse(salt)});
    EXPECT_TRUE(m.problem(0).empty());
    EXPECT_NE(m.problem(1).find("\"Salt\""), std::string::npos);
    const std::vector<double> without{1.0, 0.0}, with{0.9, 0.1};
    EXPECT_TRUE(std::isfinite(m.liquid_enthalpy(350, 101325, without)));
    EXPECT_TRUE(std::isfinite(m.vapour_entropy(350, 101325, without)));
    EXPECT_THROW(m.vapour_enthalpy(350, with), ThermoError);
    EXPECT_THROW(m.liquid_entropy(350, 101325, with), ThermoError);
}

// Where a database keeps no heat of vaporisation, or no heat capacity but a salt's own, the
// model estimates and says so; a published value bounds the estimate.
TEST(IdealModel, EstimatesWhereTheDatabaseKeepsNone)
{
    // Water as the Biodiesel database keeps it: a kJ/kg/K heat capacity, no vaporisation data.
    const std::string water_bd = compound_xml(
        el("Name", "Water_BD") + el("OriginalDB", "Biodiesel") + el("Molar_Weight", "18.0151") +
        el("Critical_Temperature", "647.3") + el("Critical_Pressure", "22120000") +
        el("Normal_Boiling_Point", "373.15") + el("IdealgasCpEquation", "5") +
        el("Ideal_Gas_Heat_Capacity_Const_A", "1.9145") +
        el("Ideal_Gas_Heat_Capacity_Const_B", "-0.00039574") +
        el("Ideal_Gas_Heat_Capacity_Const_C", "8.76206E-07") +
        el("VaporizationEnthalpyEquation", "") + el("HVap_A", "0"));
    // A salt of a user database with only its own heat capacity (kJ/mol/K).
    const std::string salt = compound_xml(
        el("Name", "Iron Chloride") + el("OriginalDB", "User") + el("Molar_Weight", "162.2") +
        el("Critical_Temperature", "0") + el("Normal_Boiling_Point", "589") + el("IsSalt", "true") +
        el("Electrolyte_Cp0", "0.0967") + el("HVap_A", "NaN"));
    const IdealModel m({parse(water_bd), parse(salt)});
    ASSERT_TRUE(m.problem(0).empty()) << m.problem(0);
    ASSERT_TRUE(m.problem(1).empty()) << m.problem(1);
    EXPECT_NEAR(m.heat_of_vaporisation(0, 373.15) / 1e6, 40.66, 0.05 * 40.66);
    EXPECT_NE(m.note(0).find("Vetere"), std::string::npos) << m.note(0);
    EXPECT_NE(m.note(1).find("never vaporising"), std::string::npos) << m.note(1);
    const std::vector<double> pure_salt{0.0, 1.0};
    // Never vaporising: the liquid is the vapour (at zero pressure, without the P v term), and
    // both carry the salt's own heat capacity.
    EXPECT_EQ(m.liquid_enthalpy(400, 0, pure_salt), m.vapour_enthalpy(400, pure_salt));
    EXPECT_NEAR(m.vapour_enthalpy(400, pure_salt), 96700 * (400 - 298.15), 1.0);
}

TEST(Equations, FormulasAndNumberedForms)
{
    const dwsim::Correlation k{"", 2, 3, 0.5, 0.25, 1};
    struct Case {
        const char* text;
        double value; // at T = 4
    };
    const Case cases[] = {{"A + B*T", 14},
                          {"Cp = A + B * T + C*T^2", 22},
                          {"-A + T**2", 14},
                          {"exp(A) * ln(T) / log(T)", std::exp(2.0)},
                          {"ln(Cp) = A", std::exp(2.0)},
                          {"2^3^2", 512},
                          {"(A + B) * (T - 1.5e0)", 12.5},
                          {"Math.Pow(T, 0.5) + sqrt(T)", 4}};
    for (const auto& c : cases)
        EXPECT_NEAR(dwsim::evaluate_formula(c.text, k, 4), c.value, 1e-12) << c.text;
    for (const char* bad : {"A +", "foo(T)", "A B", "(A", "T $ 2", ""})
        EXPECT_THROW(dwsim::evaluate_formula(bad, k, 4), ThermoError) << bad;

    EXPECT_DOUBLE_EQ(dwsim::evaluate_equation(16, k, 4, 10), 2 + std::exp(3.0 / 4 + 0.5 + 1 + 16));
    EXPECT_DOUBLE_EQ(dwsim::evaluate_equation(5, k, 4, 10), 2 + 12 + 8 + 16 + 256);
    EXPECT_EQ(dwsim::evaluate_equation(999, k, 4, 10), 0.0);
    EXPECT_TRUE(std::isnan(dwsim::evaluate_equation(106, k, 12, 10))); // above Tc
}

TEST(Versions, LiquidPressureTermFromVersion56)
{
    struct Case {
        const char* version;
        bool adds;
    };
    const Case cases[] = {
        {"5.5.6886.34470", false}, {"5.6.6975.30035", true}, {"4.3.5969.18525", false},
        {"8.6.1", true},           {"10.0", true},           {"", true}};
    for (const auto& c : cases)
        EXPECT_EQ(dwsim::adds_liquid_pressure_term(c.version), c.adds) << c.version;
}

} // namespace
