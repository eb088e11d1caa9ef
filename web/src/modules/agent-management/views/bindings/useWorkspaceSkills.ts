import { useLocale } from '../../../../i18n';
import { fetchSkillList } from '../../../skill-management';
import { readBindableSkill, SKILL_GROUP_SCOPES, type BindableSkill } from '../../model/bindings/bindableSkill';
import { useKeyedRequest } from '../useKeyedRequest';

export const SKILL_LIST_PAGE_SIZE = 100;

async function loadBindableSkills(): Promise<BindableSkill[]> {
  const pages = await Promise.all(
    SKILL_GROUP_SCOPES.map(async ([group, scope]) => {
      const page = await fetchSkillList({ page: 1, pageSize: SKILL_LIST_PAGE_SIZE, scope }, { showErrorToast: false });
      return page.records.map((record) => readBindableSkill(record, group));
    }),
  );
  return pages.flat();
}

const NO_SKILLS: BindableSkill[] = [];

/** The workspace's skills in their three groups, loaded together; again when the language changes. */
export function useWorkspaceSkills() {
  const { locale } = useLocale();
  const request = useKeyedRequest(locale, loadBindableSkills);
  return { skills: request.value ?? NO_SKILLS, loading: request.loading, failed: request.failed };
}
