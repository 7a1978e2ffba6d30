#include "dwsim/thermo.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace dwsim {

double evaluate_equation(int number, const Correlation& k, double t, double tc)
{
    using std::cosh;
    using std::exp;
    using std::log;
    using std::pow;
    using std::sinh;
    using std::tanh;
    const double A = k.a, B = k.b, C = k.c, D = k.d, E = k.e, T = t;
    const double tr = t / tc;
    switch (number) {
    case 1:
        return A;
    case 2:
        return A + B * T;
    case 3:
        return A + B * T + C * T * T;
    case 4:
        return A + B * T + C * T * T + D * pow(T, 3);
    case 5:
    case 100:
        return A + B * T + C * T * T + D * pow(T, 3) + E * pow(T, 4);
    case 6:
        return A + B * T + C * T * T + D * pow(T, 3) + E / (T * T);
    case 10:
    case 207:
        return exp(A - B / (T + C));
    case 11:
        return exp(A);
    case 12:
        return exp(A + B * T);
    case 13:
        return exp(A + B * T + C * T * T);
    case 14:
        return exp(A + B * T + C * T * T + D * pow(T, 3));
    case 15:
        return exp(A + B * T + C * T * T + D * pow(T, 3) + E * pow(T, 4));
    case 16:
        return A + exp(B / T + C + D * T + E * T * T);
    case 17:
        return A + exp(B + C * T + D * T * T + E * pow(T, 3));
    case 45:
        return A * T + B * T * T / 2 + C * pow(T, 3) / 3 + D * pow(T, 4) / 4 + E * pow(T, 5) / 5;
    case 75:
        return B + 2 * C * T + 3 * D * T * T + 4 * E * pow(T, 3);
    case 101:
        return exp(A + B / T + C * log(T) + D * pow(T, E));
    case 102:
        return A * pow(T, B) / (1 + C / T + D / (T * T));
    case 103:
        return A + B * exp(-C / pow(T, D));
    case 104:
        return A + B / T + C / (T * T) + D / pow(T, 8) + E / pow(T, 9);
    case 105:
        return A / pow(B, 1 + pow(1 - T / C, D));
    case 106:
        return A * pow(1 - tr, B + C * tr + D * tr * tr + E * pow(tr, 3));
    case 107: {
        const double s = C / T / sinh(C / T), h = E / T / cosh(E / T);
        return A + B * s * s + D * h * h;
    }
    case 114:
        return A * T + B * T * T / 2 + C * pow(T, 3) / 3 + D * pow(T, 4) / 4;
    case 115:
        return exp(A + B / T + C * log(T) + D * T * T + E / (T * T));
    case 116:
        return A + B * pow(1 - tr, 0.35) + C * pow(1 - tr, 2.0 / 3) + D * (1 - tr) +
               E * pow(1 - tr, 4.0 / 3);
    case 117:
        return A * T + B * (C / T) / tanh(C / T) - D * (E / T) / tanh(E / T);
    case 119:
        return exp(A / T + B + C * T + D * T * T + E * log(T));
    case 208:
        return pow(10.0, A - B / (T + C));
    case 209:
        return pow(10.0, A * (1 / T - 1 / B));
    case 210:
        return pow(10.0, A + B / T + C * T + D * T * T);
    case 211:
        return A * pow((B - T) / (B - C), D);
    case 212:
    case 213: {
        const double u = 1 - T / E;
        const double v = (E / T) * (A * u + B * pow(u, 1.5) + C * pow(u, 3) + D * pow(u, 6));
        return number == 212 ? exp(v) : v;
    }
    case 221:
        return -B / (T * T) + C / T + D * E * pow(T, E - 1);
    case 230:
        return -B / (T * T) + C / T + D - 2 * E / pow(T, 3);
    case 231:
        return B - C / ((T - D) * (T - D));
    default:
        return 0.0;
    }
}

namespace {

/// Recursive-descent reader of a formula: sums, products, powers (right associative), unary
/// signs, parentheses, numbers, the names T, A..E and a few functions.
class FormulaReader {
  public:
    FormulaReader(std::string_view text, const Correlation& k, double t) : s_(text), k_(k), t_(t) {}

    double read()
    {
        const double v = sum();
        skip();
        if (pos_ != s_.size())
            fail();
        return v;
    }

  private:
    [[noreturn]] void fail() const
    {
        throw ThermoError("cannot read the formula \"" + std::string(s_.substr(0, 60)) + "\"");
    }
    void skip()
    {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    bool accept(char c)
    {
        skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    double sum()
    {
        double v = product();
        for (;;) {
            if (accept('+'))
                v += product();
            else if (accept('-'))
                v -= product();
            else
                return v;
        }
    }
    double product()
    {
        double v = unary();
        for (;;) {
            if (accept('*')) {
                if (accept('*')) // "**" as a power
                    v = std::pow(v, unary());
                else
                    v *= unary();
            } else if (accept('/'))
                v /= unary();
            else
                return v;
        }
    }
    double unary()
    {
        if (accept('-'))
            return -unary();
        if (accept('+'))
            return unary();
        return power();
    }
    double power()
    {
        const double base = primary();
        if (accept('^'))
            return std::pow(base, unary());
        return base;
    }
    double primary()
    {
        skip();
        if (pos_ >= s_.size())
            fail();
        if (accept('(')) {
            const double v = sum();
            if (!accept(')'))
                fail();
            return v;
        }
        const char c = s_[pos_];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const std::string rest(s_.substr(pos_));
            char* end = nullptr;
            const double v = std::strtod(rest.c_str(), &end);
            if (end == rest.c_str())
                fail();
            pos_ += static_cast<std::size_t>(end - rest.c_str());
            return v;
        }
        if (!std::isalpha(static_cast<unsigned char>(c)))
            fail();
        std::string name;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) ||
                                    s_[pos_] == '_' || s_[pos_] == '.')) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(s_[pos_])));
            ++pos_;
        }
        if (name.starts_with("math."))
            name = name.substr(5);
        if (name == "t")
            return t_;
        if (name == "a")
            return k_.a;
        if (name == "b")
            return k_.b;
        if (name == "c")
            return k_.c;
        if (name == "d")
            return k_.d;
        if (name == "e")
            return k_.e;
        if (!accept('('))
            fail();
        const double x = sum();
        double y = 0;
        const bool two = accept(',');
        if (two)
            y = sum();
        if (!accept(')'))
            fail();
        if (two) {
            if (name == "pow")
                return std::pow(x, y);
            fail();
        }
        if (name == "exp")
            return std::exp(x);
        if (name == "ln" || name == "log")
            return std::log(x);
        if (name == "log10")
            return std::log10(x);
        if (name == "sqrt")
            return std::sqrt(x);
        if (name == "abs")
            return std::abs(x);
        if (name == "sinh")
            return std::sinh(x);
        if (name == "cosh")
            return std::cosh(x);
        if (name == "tanh")
            return std::tanh(x);
        fail();
    }

    std::string_view s_;
    const Correlation& k_;
    double t_;
    std::size_t pos_ = 0;
};

} // namespace

double evaluate_formula(const std::string& text, const Correlation& k, double t)
{
    std::string_view body = text;
    std::string_view left;
    if (const auto eq = body.find('='); eq != std::string_view::npos) {
        left = body.substr(0, eq);
        body = body.substr(eq + 1);
    }
    if (body.find("where") != std::string_view::npos)
        throw ThermoError("the formula \"" + text.substr(0, 60) +
                          "\" names units, which are not read");
    while (!body.empty() &&
           (body.back() == '.' || std::isspace(static_cast<unsigned char>(body.back()))))
        body.remove_suffix(1);
    const double v = FormulaReader(body, k, t).read();
    // "ln(Cp) = ..." gives the logarithm of the value.
    std::string l;
    for (char c : left)
        if (!std::isspace(static_cast<unsigned char>(c)))
            l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l.starts_with("ln") ? std::exp(v) : v;
}

} // namespace dwsim
