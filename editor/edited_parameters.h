// What the editor needs of the plug-in besides the VST base it edits through: which rows are
// read-only. Names, value texts and values come through the base's own calls, edits through
// setParameterAutomated and the begin/end-edit messages.
#pragma once

namespace orvanta {

class EditedParameters {
  public:
    virtual bool isReadOnly(int index) const = 0;

  protected:
    ~EditedParameters() = default;
};

}  // namespace orvanta
