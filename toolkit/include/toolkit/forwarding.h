/*
 * Relays each toolkit call through one stored pointer and keeps no other state, so whatever a
 * file's opening leaves behind lives in the target. Results come back through the caller's own
 * references and spans, or as the target's return value. Since the pointer is read anew at each
 * call, a subclass can change targets between calls, and the inherited members follow at once. A
 * subclass overrides the calls it wants to alter and may reach the current toolkit through the
 * protected accessors.
 */
#pragma once
// A toolkit that hands every request to another one, so that a toolkit which
// changes one or two requests (which file goes where, say) overrides only those.

#include "simdata/toolkit.h"

namespace toolkit {

/// Forwards the 19 routines, reason(), recognises(), block_name() and block_fault() to its
/// target, unchanged. The target is not owned and must outlive its use.
class ForwardingToolkit : public simdata::Toolkit {
  public:
    using i32 = simdata::i32;

    // Stores only the address. An argument whose static type is already a ForwardingToolkit, or
    // derived from it, selects the copy constructor instead and shares that object's target; to
    // wrap such an object, pass it as a simdata::Toolkit&.
    explicit ForwardingToolkit(simdata::Toolkit& target) : target_(&target) {}

    // A subclass that picks its target per file does so in its override of this request, since the
    // requests that follow go to whichever target is then set.
    void TKOPEN(i32 unit, std::string_view path, std::string_view access, std::string_view form,
                i32 recl, std::string_view file_status, std::string_view action,
                i32& status) override;
    void TKINIT(std::string_view unit_set, i32 aux_unit, i32 sim_unit, i32 prop_unit,
                std::string_view propnu_path, i32 units_unit, std::string_view units_path,
                double missing, i32& status) override;
    void TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                std::span<char> text4, i32& a, std::span<i32> b, i32& nblocks, i32& nstreams,
                i32& c, std::span<i32> d) override;
    void TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status) override;
    void TKCNTN(std::string_view block, i32& ninlets, i32& noutlets, i32& status) override;
    void TKCNCT(std::string_view block, i32 ninlets, i32 noutlets, std::span<char> in_ids,
                std::span<char> in_types, std::span<char> out_ids, std::span<char> out_types,
                i32& status) override;
    void TKPORT(std::string_view block, i32 ninlets, i32 noutlets, std::span<char> in_ports,
                std::span<i32> in_stages, std::span<i32> in_infos, std::span<char> out_ports,
                std::span<i32> out_stages, std::span<i32> out_infos, i32& status) override;
    void TKNICS(std::string_view block, i32& npumparounds) override;
    void TKPROF(std::string_view block, i32 column, i32& nstages, i32& ncomponents,
                i32& nprops) override;
    void TKPROP(std::string_view block, i32 column, i32 nprops, std::span<i32> codes,
                std::span<char> names, i32& status) override;
    void TKPRO1(std::string_view block, std::string_view property, i32 column, i32 nstages,
                std::span<double> values, std::span<char> text12, std::span<char> text16,
                i32& status) override;
    // The order of the values is the target's. In the stage-major order of document.h, with 3
    // components, component 2 of stage 4 is at index (4 - 1) * 3 + (2 - 1) = 10.
    void TKPRO2(std::string_view block, std::string_view property, i32 column, i32 ncomponents,
                std::span<char> comp_ids, i32 nstages, std::span<double> values,
                std::span<char> text12, std::span<char> text16, i32& status) override;
    void TKNCOL(std::string_view block, i32& ncolumns) override;
    void TKTREP(std::string_view block, i32 column, i32& npoints, i32& nsets) override;
    void TKNTPR(std::string_view block, i32 column, i32 set, i32 npoints, std::span<i32> stages,
                std::span<char> property, std::span<char> qual8, std::span<char> phase,
                std::span<char> component, std::span<char> qual4, std::span<char> basis,
                std::span<double> values, std::span<char> text12, std::span<char> text16,
                i32& status) override;
    // Here the stages and the six description texts are inputs, whereas TKNTPR fills them in for a
    // set chosen by number.
    void TKTPRP(std::string_view block, i32 column, i32 npoints, std::span<const i32> stages,
                std::string_view property, std::string_view qual8, std::string_view phase,
                std::string_view component, std::string_view qual4, std::string_view basis,
                std::span<double> values, std::span<char> text12, std::span<char> text16,
                i32& status) override;
    void TKNSPR(std::string_view stream, i32& nentries, i32& status) override;
    void TKSPRP(std::string_view stream, i32 nentries, std::span<char> properties,
                std::span<char> qual8, std::span<char> phases, std::span<char> components,
                std::span<char> qual4, std::span<char> bases, std::span<double> values,
                std::span<char> text12, std::span<char> text16, i32& status) override;
    void TKCLOS(i32 sim_unit, i32 aux_unit, i32 prop_unit, i32 units_unit) override;

    // Gives the present target's reason, so a subclass that can refuse a request itself must
    // override this to report its own.
    std::string reason() const override { return target_->reason(); }
    // Speaks for the current target alone; a subclass that chooses among several toolkits has to
    // override it to ask them all.
    bool recognises(const std::filesystem::path& file) const override
    {
        return target_->recognises(file);
    }
    std::string block_name(std::string_view block_id) const override
    {
        return target_->block_name(block_id);
    }
    BlockFault block_fault(std::string_view block_id) const override
    {
        return target_->block_fault(block_id);
    }
    std::string refusal(const std::filesystem::path& file) const override
    {
        return target_->refusal(file);
    }
    std::vector<simdata::Warning> warnings() const override { return target_->warnings(); }

    /// Whether `toolkit` is the one requests go to now.
    bool forwards_to(const simdata::Toolkit& toolkit) const { return target_ == &toolkit; }

  protected:
    /// For a toolkit that chooses its target itself: it must set one before the
    /// first request.
    ForwardingToolkit() = default;

    // Requires a target to be set. The reference is mutable although the method is const, because
    // constness here covers the pointer and not the toolkit it points to.
    simdata::Toolkit& target() const { return *target_; }
    // Only redirects later calls: the previous target is neither closed nor told, and an open
    // document stays with it.
    void set_target(simdata::Toolkit& target) { target_ = &target; }

  private:
    // Null only after default construction, until set_target is called; the inline members
    // dereference it without a check.
    simdata::Toolkit* target_ = nullptr;
};

} // namespace toolkit
