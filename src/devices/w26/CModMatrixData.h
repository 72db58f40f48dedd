#pragma once
// A program's modulation matrix: its routing rows and, per keygroup, their amounts. Here
// what the program and its keygroups need of it (its row count and the reads they start);
// the rows, the name catalogue and the setters belong to the matrix itself.
namespace VELMO_NS {

class CProgram;

class CModMatrixData {
 public:
  explicit CModMatrixData(CProgram* program) : mpProgram(program) {}
  virtual ~CModMatrixData() = default;
  CModMatrixData(const CModMatrixData&) = delete;
  CModMatrixData& operator=(const CModMatrixData&) = delete;

  // Rows of this matrix (each keygroup keeps one amount per row).
  unsigned short GetNumRows() const { return mNumRows; }
  // Reads the routing of every row; the whole matrix (routing, amounts, controllers).
  virtual void ReadRouting() {}
  virtual void ReadAll(unsigned char) {}
  CProgram* GetProgram() const { return mpProgram; }

 protected:
  CProgram* mpProgram = nullptr;
  unsigned short mNumRows = 0;
};

}  // namespace VELMO_NS
