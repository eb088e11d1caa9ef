// The skill console's readers over the in-page backend.
import { describe, expect, it } from 'vitest';

import { setUpMockBackend } from '../../api/mock/testing/setUpMockBackend';
import { createSkillItem, deleteSkillItem, fetchPackageFile, fetchPackageTree, fetchSkillItem, fetchSkillList, loadAllSkills, updateSkillItem } from './api';

setUpMockBackend();

describe('skills with the switch on', () => {
  it('lists skills and opens one with its package', async () => {
    const page = await fetchSkillList({ page: 2, pageSize: 10 });
    expect([page.records.length, page.totalCount, page.pageIndex]).toEqual([10, 30, 2]);
    expect((await loadAllSkills('workspace')).length).toBeGreaterThan(0);
    const skill = await fetchSkillItem('skill_mock_007');
    expect(skill).toMatchObject({ skillUuid: 'skill_mock_007', name: 'release-notes' });
    expect(skill.documentation).toContain('# Release notes');
    expect((await fetchPackageTree('skill_mock_007')).length).toBeGreaterThan(0);
    expect(await fetchPackageFile('skill_mock_007', 'SKILL.md')).toMatchObject({ path: 'SKILL.md', truncated: false });
  });

  it('accepts writes', async () => {
    const draft = { name: 'triage-notes', description: 'Writes triage notes.', documentation: '# Triage', icon: 'skill-2' };
    await expect(createSkillItem(draft)).resolves.toBeUndefined();
    await expect(updateSkillItem('skill_mock_007', draft)).resolves.toBeUndefined();
    await expect(deleteSkillItem('skill_mock_007')).resolves.toBeUndefined();
  });
});
