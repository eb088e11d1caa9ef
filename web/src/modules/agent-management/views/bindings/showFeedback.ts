import type { TFunction } from 'i18next';

import { toast } from '../../../../ui';
import { resourceFeedback, type ResourceFeedbackInput } from '../../model/bindings/resourceFeedback';

/** Shows the toast of a binding change's outcome. */
export function showFeedback(t: TFunction, input: ResourceFeedbackInput): void {
  const feedback = resourceFeedback(input);
  const { reasonKey, ...values } = feedback.values;
  const description = t(feedback.descriptionKey, { ...values, reason: reasonKey ? t(reasonKey) : '' });
  toast.show({ title: t(feedback.titleKey, values), description, tone: feedback.tone });
}
